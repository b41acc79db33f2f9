/*
 * Measures hang words the way the reader draws them. EnsureGuiApplication makes a Qt application,
 * offscreen unless a platform is already chosen, so fonts work without a display. WideHangLabels
 * builds a text view in the default font with letter base Unicode and walks the document's
 * paragraphs. It tracks whether earlier records have produced lines so continuations are not taken
 * for hanging records. For each hanging record it converts the first word in reading order,
 * measures it in that record's style, and reports it when it exceeds the column derived from the
 * hang code.
 */
#include "tools/render/hang_labels.h"

#include <QGuiApplication>
#include <cstdlib>

#include "content/letter_code.h"
#include "view/layout.h"
#include "view/text_view.h"

namespace vaelo::tools {

std::unique_ptr<QGuiApplication> EnsureGuiApplication() {
    // The caller gets null and keeps using the existing instance; Qt allows only one application
    // object.
    if (QCoreApplication::instance() != nullptr) return nullptr;
    // An explicitly set QT_QPA_PLATFORM is left alone; offscreen is used only when none is set.
    if (std::getenv("QT_QPA_PLATFORM") == nullptr) setenv("QT_QPA_PLATFORM", "offscreen", 1);
    // These are static because QGuiApplication keeps referring to argc and argv for as long as it
    // lives.
    static int argc = 1;
    static char name[] = "vaelo-book";
    static char* argv[] = {name, nullptr};
    return std::make_unique<QGuiApplication>(argc, argv);
}

std::vector<std::string> WideHangLabels(const content::Document& doc, platform::Surface& surface) {
    std::vector<std::string> out;
    if (!doc) return out;
    FontSpec spec;  // the reader's default: the platform's face and size
    spec.fontAsciiBase = content::kBaseUnicode;
    const content::LetterOptions letters{spec.fontAsciiBase, false};
    content::ConversionBuffer buffer;
    const Rect rect{0, 0, surface.Width(), surface.Height()};
    auto view = view::CreateTextView(&surface, &rect, spec, 1, [letters] { return letters; }, &buffer);
    if (!view) return out;
    // The style in place before is selected again at the end.
    const platform::ObjectHandle previous = view::SelectStyle(view.get(), content::ParaSizeNormal);
    bool linesBefore = false;
    for (auto p = content::ReadParagraph(doc.data(), doc.length, 0); p;
         p = content::ReadParagraph(doc.data(), doc.length, p->next)) {
        // A next offset that does not move forward ends the walk instead of repeating a record.
        if (p->next <= p->offset) break;
        if (p->IsRule()) {
            // A rule with a nonzero indent counts as a line already shown for the continuation
            // test.
            linesBefore = linesBefore || p->indent != 0;
            continue;
        }
        const bool blank = content::IsBlankText(doc.data(), *p);
        const int code = content::HangCode(p->indent);
        // A record hangs only when its hang code is nonzero, it is not blank, and it is not a
        // continuation of earlier lines.
        const bool hanging = code != 0 && !content::IsContinuation(*p, doc.data(), linesBefore) && !blank;
        linesBefore = linesBefore || !blank;
        if (!hanging) continue;
        // The first word in reading order: the last stored word of a reversed record.
        const std::uint8_t* text = doc.data() + p->textOffset;
        int first = 0, last = p->textLength;
        // Example with stored "ab cd  ", length 7: the trailing spaces are skipped, so last
        // becomes 5, and first walks back to 3, giving "cd".
        if (p->flags & content::ParaReversed) {
            while (last > 0 && text[last - 1] == ' ') --last;
            first = last;
            while (first > 0 && text[first - 1] != ' ') --first;
        } else {
            while (first < last && text[first] == ' ') ++first;
            last = first;
            while (last < p->textLength && text[last] != ' ') ++last;
        }
        view::SelectStyle(view.get(), p->flags);
        // The column is half a maximum character width per hang step, plus one: hang code 2 with
        // maxCharWidth 20 gives 3*20/2 = 30 px.
        const int column = (code + 1) * surface.GetTextMetrics().maxCharWidth / 2;
        const char16_t* s = content::ConvertLetterCode(text + first, &buffer, last - first, letters);
        // A failed conversion measures as 0 px and never gives a warning.
        const int width = s ? surface.TextExtent(s, last - first).cx : 0;
        if (width > column)
            out.push_back("offset " + std::to_string(p->offset) + ": the hang word is " + std::to_string(width) +
                          " px wide, its column (hang=" + std::to_string(code) + ") " + std::to_string(column) +
                          " px at the default size");
    }
    if (previous != platform::kNoObject) surface.Select(previous);
    return out;
}

}  // namespace vaelo::tools
