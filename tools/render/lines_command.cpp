/*
 * Implements the lines command. ParseLinesArgs validates the arguments, and the article is loaded
 * and laid out on a Qt surface as wide as the requested pane, in the font resolved from --font and
 * --size. ShownLines lays the document out through the view code. It walks the view's line table
 * alongside the laid-out document's paragraphs to give each line its record number. Reading
 * converts a line's stored bytes to UTF-8 in reading order, and RunLinesCommand prints one
 * record/text pair per line.
 */
#include "tools/render/lines_command.h"

#include <QGuiApplication>
#include <cstdio>
#include <ostream>

#include "content/article_store.h"
#include "content/letter_code.h"
#include "content/ltr_runs.h"
#include "content/paragraphs.h"
#include "platform/platform.h"
#include "platform/qt/qt_font_families.h"
#include "platform/qt/qt_surface.h"
#include "platform/utf.h"
#include "tools/book/book.h"
#include "tools/render/hang_labels.h"
#include "view/layout.h"
#include "view/line_walk.h"
#include "view/text_view.h"

namespace vaelo::tools {
namespace {

// The upper bounds that ParseLinesArgs accepts for --width and --size.
constexpr int kMaxWidth = 8192;
constexpr int kMaxFontSize = 1000;
// The layout does not look at the pane's height beyond the last top row it counts.
constexpr int kPaneHeight = 480;

// Printed after the reason whenever the arguments do not parse, together with exit status 2.
const char* const kUsage = "usage: vaelo-book lines FILE N --width W [--font FACE] [--size PX]";

int Fail(const std::string& message) {
    std::fprintf(stderr, "vaelo-book lines: %s\n", message.c_str());
    return 1;
}

// Stored bytes as they read: a right-to-left record's bytes turned around, brackets mirrored
// and its numbers and Latin phrases turned back, as a copy to the clipboard gives them.
std::string Reading(const std::uint8_t* stored, int n, bool reversed) {
    // An empty or negative length yields an empty string without converting anything.
    if (n <= 0) return {};
    platform::HeapArray<char16_t> owned;
    // With no conversion buffer given, the converted text is placed in owned, which lives until
    // this function returns.
    const char16_t* s = content::ConvertLetterCode(
        stored, nullptr, n, content::LetterOptions{content::kBaseUnicode, reversed}, &owned);
    if (s == nullptr) return {};
    std::u16string text(s);
    // The left-to-right runs are restored only when the conversion gave exactly one UTF-16 unit
    // per stored byte; otherwise the converted text is used as it is.
    if (reversed && static_cast<int>(text.size()) == n)
        content::RestoreLeftToRightRuns(stored, text.data(), n);
    return ToUtf8(text);
}

}  // namespace

std::optional<LinesOptions> ParseLinesArgs(const std::vector<std::string>& args,
                                           std::string* error) {
    LinesOptions o;
    std::vector<std::string> positional;
    bool haveWidth = false;
    auto bad = [&](const std::string& why) -> std::optional<LinesOptions> {
        if (error) *error = why;
        return std::nullopt;
    };
    // Scanning starts after a leading "lines", so the arguments may be passed with or without the
    // command word.
    std::size_t k = !args.empty() && args[0] == "lines" ? 1 : 0;
    for (; k < args.size(); ++k) {
        const std::string& a = args[k];
        // The next argument is looked at here but consumed (++k) only by the options that take a
        // value.
        const std::string* value = k + 1 < args.size() ? &args[k + 1] : nullptr;
        if (a == "--width" || a == "--size") {
            if (!value) return bad(a + " needs a value");
            ++k;
            // Width must be 1..kMaxWidth; size may be 0..kMaxFontSize, where 0 is left for the
            // view to treat as its default size.
            const int low = a == "--width" ? 1 : 0;
            const int high = a == "--width" ? kMaxWidth : kMaxFontSize;
            const auto n = booktool::WholeNumber(*value, low, high);
            if (!n)
                return bad(a + " " + *value + ": not a number from " + std::to_string(low) +
                           " to " + std::to_string(high));
            if (a == "--width")
                o.width = *n, haveWidth = true;
            else
                o.fontSize = *n;
        } else if (a == "--font") {
            if (!value) return bad("--font needs a face name");
            ++k;
            auto face = FromUtf8(*value);
            if (!face) return bad("--font: not UTF-8");
            // The length is counted in UTF-16 units after conversion, leaving one unit of faceName
            // for the terminator.
            if (face->size() > FontSpec::kFaceUnits - 1)
                return bad("--font: a face name has at most 31 characters");
            o.face = *face;
        } else if (a.starts_with("-") && a.size() > 1) {
            return bad("unknown option " + a);
        } else {
            positional.push_back(a);
        }
    }
    if (positional.size() != 2) return bad("expected FILE and N");
    o.container = positional[0];
    const auto n =
        booktool::WholeNumber(positional[1], content::kFirstArticle, content::kLastArticle);
    if (!n) return bad("N " + positional[1] + ": not an article number from 1 to 260");
    o.article = *n;
    // A missing width is reported only after both positionals have parsed.
    if (!haveWidth) return bad("--width is needed");
    return o;
}

std::optional<std::vector<ShownLine>> ShownLines(content::Document doc, platform::Surface& surface,
                                                 const FontSpec& spec, int width, int* code) {
    const content::LetterOptions letters{spec.fontAsciiBase, false};
    const Rect rect{0, 0, width, kPaneHeight};
    // The letter base comes from spec; Reverse is off, and the lambda returns the same options
    // every time.
    auto view = view::CreateTextView(&surface, &rect, spec, 100, [letters] { return letters; });
    if (!view) {
        if (code) *code = static_cast<int>(view::ViewResult::OutOfMemory);
        return std::nullopt;
    }
    // The document is moved into the view; everything after this reads the laid-out copy held in
    // view->document.
    const view::ViewResult laid = view::LayoutDocument(view.get(), std::move(doc), true);
    if (laid != view::ViewResult::Ok) {
        if (code) *code = static_cast<int>(laid);
        return std::nullopt;
    }
    const content::Document& laidOut = view->document;
    std::vector<ShownLine> out;
    // Lines come in document order; each one's range lies inside its record's text (a rule's
    // line starts where the rule's text would), so the records are walked along with them.
    auto para = content::Paragraphs(laidOut).begin();
    int record = 0;
    // The line table ends with a marker entry recognised by IsTableEnd rather than with a stored
    // count.
    for (int j = 0; !view::IsTableEnd(view->lines[j]); ++j) {
        const view::ViewLine& line = view->lines[j];
        // Moves to the next record while the line starts past the current record's text end.
        // Example: a record with text at offset 10, length 20 ends at 30, so a line at offset 35
        // belongs to a later record and increments record.
        while (para && line.textOffset > para->textOffset + para->textLength) {
            ++para;
            ++record;
        }
        // A rule's line keeps an empty text and is still printed with its record number.
        ShownLine shown{record, {}};
        if (!content::IsRule(line.flags)) {
            const bool reversed = (line.flags & content::ParaReversed) != 0;
            const view::LineText text = view::ReadLine(laidOut.data(), line);
            // The hang word is the first word in reading order, whichever side it stands on.
            if (text.hangWord != nullptr) {
                shown.text = Reading(text.hangWord, text.hangLength, reversed);
                // The space after the hang word is added only when text follows it on the same
                // line.
                if (text.length > 0) shown.text += ' ';
            }
            shown.text += Reading(text.text, text.length, reversed);
        }
        out.push_back(std::move(shown));
    }
    return out;
}

int RunLinesCommand(const std::vector<std::string>& args, std::ostream& out) {
    std::string error;
    const auto options = ParseLinesArgs(args, &error);
    if (!options) {
        std::fprintf(stderr, "vaelo-book lines: %s\n%s\n", error.c_str(), kUsage);
        return 2;
    }
    auto container = platform::ResourceContainer::ReadFile(options->container, &error);
    if (!container) return Fail(options->container + ": " + error);

    booktool::BookReader book(std::move(*container), "vaelo-book lines");
    int status = 0;
    content::Document doc = booktool::LoadArticleOrReport(options->article, &status);
    if (!doc)
        return Fail("article " + std::to_string(options->article) + ": " +
                    content::LoadStatusName(status));

    auto app = EnsureGuiApplication();
    // The surface has the pane's width and the same fixed height as the view rectangle.
    platform::qt::QtSurface surface(options->width, kPaneHeight);
    // The reader's own face lookup, as `render` makes it: a face the desktop lacks is laid out
    // in the Hebrew face the reader would use.
    const std::u16string family = platform::qt::ResolveFamily(options->face).toStdU16String();
    FontSpec spec;
    // A resolved family longer than faceName can hold is cut to kFaceUnits - 1 units.
    const std::size_t units = std::min<std::size_t>(family.size(), FontSpec::kFaceUnits - 1);
    std::copy(family.begin(), family.begin() + static_cast<std::ptrdiff_t>(units), spec.faceName);
    spec.fontSize = options->fontSize;
    // Letter base Unicode for the view, the same base Reading uses when converting each line.
    spec.fontAsciiBase = content::kBaseUnicode;

    int code = 0;
    const auto lines = ShownLines(std::move(doc), surface, spec, options->width, &code);
    if (!lines) return Fail("article cannot be laid out (code " + std::to_string(code) + ")");
    // Each line prints as record, tab, text; a rule prints its record number and an empty text.
    for (const ShownLine& line : *lines) out << line.record << '\t' << line.text << '\n';
    out.flush();
    // Returns 1 when the stream failed while printing or flushing.
    return out ? 0 : 1;
}

}  // namespace vaelo::tools
