/*
 * Parses the render command's arguments into RenderOptions, loads one article from a book
 * container, lays it out in an off-screen Qt text view and paints it into a PNG. The font face
 * goes through the reader's own family lookup before it reaches the view's FontSpec, so the
 * picture uses the face the reader would pick. Scroll position and mark are set only after layout,
 * and the title box is painted over the finished page. Exit status is 2 for bad arguments, 1 for
 * any later failure and 0 once the PNG is written and its summary line printed.
 */
#include "tools/render/render_command.h"

#include "tools/render/hang_labels.h"

#include <QGuiApplication>
#include <QImage>
#include <cstdio>
#include <cstdlib>
#include <memory>

#include "content/article_store.h"
#include "platform/platform.h"
#include "platform/qt/qt_font_families.h"
#include "platform/qt/qt_surface.h"
#include "platform/utf.h"
#include "tools/book/book.h"
#include "tools/render/png_file.h"
#include "view/layout.h"
#include "view/paint.h"
#include "view/title_box.h"

namespace vaelo::tools {
namespace {

// The largest width or height accepted, in pixels; both must also be at least 1.
constexpr int kMaxSide = 8192;
// The upper bound for --size here; --top and --size both accept 0.
constexpr int kMaxFontSize = 1000;

const char* const kUsage =
    "usage: vaelo-book render FILE N --width W --height H [--top ROW] [--mark START:END] "
    "[--titlebox] [--font FACE] [--size PX] -o out.png";

// Reports a failure after the arguments were accepted, so no usage text follows and the status is
// 1 rather than 2.
int Fail(const std::string& message) {
    std::fprintf(stderr, "vaelo-book render: %s\n", message.c_str());
    return 1;
}

}  // namespace

// Returns nullopt on the first bad argument and writes its reason to *error only when error is
// non-null; an option given twice keeps its last value.
std::optional<RenderOptions> ParseRenderArgs(const std::vector<std::string>& args,
                                             std::string* error) {
    RenderOptions o;
    std::vector<std::string> positional;
    bool haveWidth = false, haveHeight = false;
    auto bad = [&](const std::string& why) -> std::optional<RenderOptions> {
        if (error) *error = why;
        return std::nullopt;
    };
    // The leading command word is skipped when present, so the function takes both the full
    // argument list and one without it.
    std::size_t k = !args.empty() && args[0] == "render" ? 1 : 0;
    for (; k < args.size(); ++k) {
        const std::string& a = args[k];
        // Advances k past the option's value, so the loop's own ++k moves on to the next option;
        // null when the option is the last argument.
        auto value = [&]() -> const std::string* {
            return k + 1 < args.size() ? &args[++k] : nullptr;
        };
        if (a == "--titlebox") {
            o.titleBox = true;
        } else if (a == "--width" || a == "--height" || a == "--top" || a == "--size") {
            const std::string* v = value();
            if (!v) return bad(a + " needs a value");
            const int high = a == "--top" ? 0xFFFF : a == "--size" ? kMaxFontSize : kMaxSide;
            // 0xFFFF is the largest value a 16-bit row can hold, so --top is checked before the
            // narrowing cast below; width and height start at 1, so the zero defaults can never
            // pass as given sizes.
            const auto n = booktool::WholeNumber(*v, a == "--top" || a == "--size" ? 0 : 1, high);
            if (!n)
                return bad(a + " " + *v + ": not a number from " +
                           (a == "--top" || a == "--size" ? "0" : "1") + " to " +
                           std::to_string(high));
            if (a == "--width") o.width = *n, haveWidth = true;
            if (a == "--height") o.height = *n, haveHeight = true;
            if (a == "--top") o.topRow = static_cast<std::uint16_t>(*n);
            if (a == "--size") o.fontSize = *n;
        } else if (a == "--mark") {
            const std::string* v = value();
            if (!v) return bad("--mark needs START:END");
            const auto colon = v->find(':');
            const auto s =
                colon == std::string::npos ? std::nullopt : booktool::WholeNumber(v->substr(0, colon), 0, 0xFFFF);
            const auto e =
                colon == std::string::npos ? std::nullopt : booktool::WholeNumber(v->substr(colon + 1), 0, 0xFFFF);
            // An equal start and end is accepted, while a reversed pair such as 10:4 is rejected,
            // as is a value with no colon.
            if (!s || !e || *e < *s) return bad("--mark " + *v + ": not START:END offsets");
            o.markStart = static_cast<std::uint16_t>(*s);
            o.markEnd = static_cast<std::uint16_t>(*e);
        } else if (a == "--font") {
            const std::string* v = value();
            if (!v) return bad("--font needs a face name");
            auto face = FromUtf8(*v);
            if (!face) return bad("--font: not UTF-8");
            // 31 UTF-16 units leave room for the terminator in FontSpec's 32-unit face array.
            if (face->size() > 31) return bad("--font: a face name has at most 31 characters");
            o.face = *face;
        } else if (a == "-o") {
            const std::string* v = value();
            if (!v || v->empty()) return bad("-o needs a file name");
            o.output = *v;
        } else if (a.starts_with("-") && a.size() > 1) {
            return bad("unknown option " + a);
        } else {
            positional.push_back(a);
        }
    }
    // Exactly two arguments that are not options must remain: the container and the article
    // number, in that order.
    if (positional.size() != 2) return bad("expected FILE and N");
    o.container = positional[0];
    const auto n = booktool::WholeNumber(positional[1], content::kFirstArticle, content::kLastArticle);
    if (!n) return bad("N " + positional[1] + ": not an article number from 1 to 260");
    o.article = *n;
    if (!haveWidth || !haveHeight) return bad("--width and --height are needed");
    if (o.output.empty()) return bad("-o out.png is needed");
    return o;
}

int RunRenderCommand(const std::vector<std::string>& args) {
    std::string error;
    const auto options = ParseRenderArgs(args, &error);
    if (!options) {
        std::fprintf(stderr, "vaelo-book render: %s\n%s\n", error.c_str(), kUsage);
        return 2;
    }
    auto container = platform::ResourceContainer::ReadFile(options->container, &error);
    if (!container) return Fail(options->container + ": " + error);

    // The reader lives until the function returns, so it spans the article load and the layout
    // that follow.
    booktool::BookReader book(std::move(*container), "vaelo-book render");

    int status = 0;
    content::Document doc = booktool::LoadArticleOrReport(options->article, &status);
    if (!doc)
        return Fail("article " + std::to_string(options->article) + ": " +
                    content::LoadStatusName(status));

    auto app = EnsureGuiApplication();
    platform::qt::QtSurface surface(options->width, options->height);
    // The face goes through the reader's own lookup: a face the desktop lacks is drawn in the
    // Hebrew face the reader would use, and the line below says which family that was.
    const std::u16string family = platform::qt::ResolveFamily(options->face).toStdU16String();
    FontSpec spec;
    // The family is cut to kFaceUnits - 1 units and spec starts zeroed, so the name always ends in
    // a terminator; a 40-unit family keeps its first 31 units.
    const std::size_t units = std::min<std::size_t>(family.size(), FontSpec::kFaceUnits - 1);
    std::copy(family.begin(), family.begin() + static_cast<std::ptrdiff_t>(units), spec.faceName);
    spec.fontSize = options->fontSize;
    spec.fontAsciiBase = content::kBaseUnicode;
    const content::LetterOptions letters{spec.fontAsciiBase, false};
    const Rect rect{0, 0, options->width, options->height};
    // The letter options are captured by value, so the callback stays valid after this function's
    // locals are gone.
    auto view = view::CreateTextView(&surface, &rect, spec, 100, [letters] { return letters; });
    if (!view) return Fail("out of memory");

    // With adopt set, the view keeps the document on success; on failure it drops both the
    // document and its partial line table.
    const view::ViewResult laid = view::LayoutDocument(view.get(), std::move(doc), true);
    if (laid != view::ViewResult::Ok)
        return Fail("article cannot be laid out (code " + std::to_string(static_cast<int>(laid)) +
                    ")");
    // Layout zeroes markStart and markEnd, so the scroll row and mark must be assigned after
    // LayoutDocument and before painting.
    view->topRow = options->topRow;
    view->markStart = options->markStart;
    view->markEnd = options->markEnd;
    view::PaintView(view.get(), true);
    // Drawn after PaintView, so the box sits on top of the painted page.
    if (options->titleBox) view::ShowTitleBox(view.get());

    if (std::string why; !WritePngFile(surface.Image(), options->output, &why)) return Fail(why);
    // Reports the family actually resolved, which can differ from the --font given.
    std::printf("%s: article %d, %d lines, %d rows, top row %d of %d, face %s\n",
                options->output.c_str(), options->article, view->lineCount, view->rowCount,
                view->topRow, view->maxTopRow, QString::fromStdU16String(family).toUtf8().constData());
    return 0;
}

}  // namespace vaelo::tools
