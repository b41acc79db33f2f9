/*
 * Paints the index view into a PNG: it parses the shared index options, then its own width,
 * height, font and output arguments, loads the index article, merges the bookmark group into it
 * and loads the icons. A failed index load or missing icons produce only a warning, and the
 * picture is still drawn. It creates a GUI application only when none exists, lays out the merged
 * list, opens it down to the revealed article, fills the surface white and paints. Exit codes are
 * 2 for bad arguments, 1 for later failures and 0 on success.
 */
#include "tools/render/render_index_command.h"

#include <QGuiApplication>
#include <QImage>
#include <cstdio>
#include <cstdlib>
#include <memory>

#include "bookmarks/bookmark_group.h"
#include "content/article_store.h"
#include "index/index_view.h"
#include "platform/platform.h"
#include "platform/qt/qt_surface.h"
#include "platform/utf.h"
#include "tools/book/book.h"
#include "tools/render/png_file.h"
#include "tools/book/index_command.h"
#include "view/paint.h"

namespace vaelo::tools {
namespace {

const char* const kUsage =
    "usage: vaelo-book render-index FILE --width W --height H [--reveal N] [--bookmarks A,B] "
    "[--font FACE] [--size PX] -o out.png";

// Argument errors end with the usage text and exit status 2.
int Bad(const std::string& why) {
    std::fprintf(stderr, "vaelo-book render-index: %s\n%s\n", why.c_str(), kUsage);
    return 2;
}

// Failures after parsing exit with status 1 and print no usage text.
int Fail(const std::string& why) {
    std::fprintf(stderr, "vaelo-book render-index: %s\n", why.c_str());
    return 1;
}

}  // namespace

int RunRenderIndexCommand(const std::vector<std::string>& args) {
    std::vector<std::string> rest;
    std::string error;
    // The command word is dropped before parsing; whatever the index options leave over comes back
    // in rest for the loop below.
    const auto options = booktool::ParseIndexOptions(
        std::vector<std::string>(args.begin() + 1, args.end()), &rest, &error);
    if (!options) return Bad(error);
    std::string file, output;
    int width = 0, height = 0, size = 0;
    std::u16string face;
    for (std::size_t k = 0; k < rest.size(); ++k) {
        const std::string& a = rest[k];
        const bool valued = a == "--width" || a == "--height" || a == "--size" || a == "--font" || a == "-o";
        // Checked before any rest[++k] below, so reading an option's value never runs past the end
        // of the list.
        if (valued && k + 1 >= rest.size()) return Bad(a + " needs a value");
        if (a == "--width" || a == "--height" || a == "--size") {
            // --size accepts 0 to 1000 and width and height 1 to 8192, so a zero width or height
            // afterwards means the option was never given.
            const auto n = booktool::WholeNumber(rest[++k], a == "--size" ? 0 : 1, a == "--size" ? 1000 : 8192);
            if (!n) return Bad(a + " " + rest[k] + ": out of range");
            (a == "--width" ? width : a == "--height" ? height : size) = *n;
        } else if (a == "--font") {
            auto f = FromUtf8(rest[++k]);
            if (!f || f->size() > 31) return Bad("--font: a UTF-8 face name of at most 31 characters");
            face = *f;
        } else if (a == "-o") {
            output = rest[++k];
        } else if (a.starts_with("-") && a.size() > 1) {
            return Bad("unknown option " + a);
        } else if (file.empty()) {
            file = a;
        } else {
            return Bad("one FILE expected");
        }
    }
    if (file.empty()) return Bad("expected FILE");
    if (width == 0 || height == 0) return Bad("--width and --height are needed");
    if (output.empty()) return Bad("-o out.png is needed");

    auto container = platform::ResourceContainer::ReadFile(file, &error);
    if (!container) return Fail(file + ": " + error);
    booktool::BookReader book(std::move(*container));

    int status = 0;
    // A failed load is reported but is not fatal: the merge still runs with whatever document came
    // back.
    content::Document loaded = booktool::LoadArticleOrReport(content::kIndexArticleNumber, &status);
    if (!loaded) std::fprintf(stderr, "vaelo-book render-index: the index: %s\n", content::LoadStatusName(status));
    content::Document list = bookmarks::MergeBookmarks(options->bookmarks, std::move(loaded));
    index::IndexIcons icons = index::LoadIndexIcons();
    if (!icons.bitmaps[0] || !icons.bitmaps[1] || !icons.bitmaps[2])
        std::fprintf(stderr, "vaelo-book render-index: %s holds no icons 201-203; rows drawn without them\n",
                     file.c_str());

    std::unique_ptr<QGuiApplication> app;
    if (QCoreApplication::instance() == nullptr) {
        // Falls back to the offscreen platform only when the user set none, so the command runs
        // without a display.
        if (std::getenv("QT_QPA_PLATFORM") == nullptr) setenv("QT_QPA_PLATFORM", "offscreen", 1);
        // Static because QGuiApplication keeps references to argc and argv for its whole lifetime.
        static int argc = 1;
        static char name[] = "vaelo-book";
        static char* argv[] = {name, nullptr};
        app = std::make_unique<QGuiApplication>(argc, argv);
    }
    platform::qt::QtSurface surface(width, height);
    FontSpec spec;
    // Parsing limited face to 31 units and spec starts zeroed, so the name stays terminated.
    std::copy(face.begin(), face.end(), spec.faceName);
    spec.fontSize = size;
    spec.fontAsciiBase = content::kBaseUnicode;
    const content::LetterOptions letters{spec.fontAsciiBase, false};
    const Rect rect{0, 0, width, height};
    auto view = index::CreateIndexView(&surface, &rect, spec, 100, std::move(icons),
                                       [letters] { return letters; });
    if (!view) return Fail("out of memory");
    // The layout result is only printed below; painting goes ahead whatever it is.
    const int laid = static_cast<int>(index::LayoutIndex(view.get(), std::move(list), true));
    index::RevealArticle(view.get(), options->reveal);
    // The whole surface is filled white first, so any area the index does not paint shows white in
    // the PNG.
    view::FillViewRect(surface, 0, 0, width, height, platform::StockBrush::White);
    index::PaintIndex(view.get(), true);
    if (std::string why; !WritePngFile(surface.Image(), output, &why)) return Fail(why);
    std::printf("%s: layout %d, %d rows, %d visible, %d painted, top row %d of %d\n", output.c_str(), laid,
                view->lineCount, view->visibleRows, view->paintedRows, view->topRow, view->maxTopRow);
    return 0;
}

}  // namespace vaelo::tools
