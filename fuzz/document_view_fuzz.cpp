// A document from the input, through layout, painting, the highlight, scrolling and positions
// on the headless surface. The first four bytes choose the view's size, the font size, the
// letter options and the match; the rest is the document (the loader's zero is added).
#include <cstddef>
#include <cstdint>
#include <vector>

#include "platform/headless/headless_platform.h"
#include "platform/headless/headless_surface.h"
#include "tests/support/book_bytes.h"
#include "view/layout.h"
#include "view/paint.h"
#include "view/scroll.h"
#include "view/text_view.h"
#include "view/title_box.h"

// Each input builds a text view, lays the document out and then drives painting, scrolling and
// offset lookups; an input that is too short, too long or fails view creation or layout returns 0
// early.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace vaelo;
    // At most 65535 document bytes, so the length and every offset below fit a uint16.
    if (size < 4 || size > 4 + 65535) return 0;
    // Made on the first input and never freed, so it stays installed for every later run.
    static platform::headless::HeadlessPlatform* installed = new platform::headless::HeadlessPlatform;
    (void)installed;
    platform::headless::HeadlessSurface surface(800, 600);
    // Width and height run from 1 (byte 0) to 511 (byte 255).
    const int width = 1 + data[0] * 2;
    const int height = 1 + data[1] * 2;
    FontSpec spec;
    // Only the low six bits give the font size, 0 to 63; the top two set the mark's length below.
    spec.fontSize = data[2] & 0x3F;
    spec.fontAsciiBase = (data[3] & 1) ? content::kBaseUnicode : content::kBaseLatin;
    const content::LetterOptions letters{spec.fontAsciiBase, (data[3] & 2) != 0};
    const Rect rect{0, 0, width, height};
    auto view = view::CreateTextView(&surface, &rect, spec, 4, [letters] { return letters; });
    if (!view) return 0;
    const std::vector<std::uint8_t> bytes(data + 4, data + size);
    if (view::LayoutDocument(view.get(), testing::DocumentFromBytes(bytes), true) !=
        view::ViewResult::Ok)
        return 0;
    const auto length = static_cast<std::uint16_t>(bytes.size());
    // The top six bits of byte 3 place the mark start: 0x80 gives 32 × length / 64, so 500 for a
    // length of 1000.
    view->markStart = static_cast<std::uint16_t>((data[3] >> 2) * length / 64);
    // The mark spans 0, 7, 14 or 21 units, which can reach past the document's end.
    view->markEnd = static_cast<std::uint16_t>(view->markStart + (data[2] >> 6) * 7);
    view::PaintView(view.get(), true);
    view::ShowTitleBox(view.get());
    for (int delta : {1, 5, -3, 1000, -1000, 2}) {
        view::ScrollView(view.get(), delta, true, true);
        view::SearchStartOffset(*view);
    }
    // Steps of 1 + length / 16: for a length of 160, offsets 0, 11, 22 and so on.
    for (std::uint16_t offset = 0; offset <= length; offset = static_cast<std::uint16_t>(offset + 1 + length / 16))
        view::ScrollToOffset(view.get(), offset);
    // A top row past the last row, for the next offset lookup.
    view->topRow = static_cast<std::uint16_t>(view->rowCount + 1);
    view::SearchStartOffset(*view);
    view::PaintView(view.get(), false);
    view::ResizeTextView(view.get(), 1 + width / 2, height + 7);
    view::PaintMatch(view.get());
    view::SearchStartOffset(*view);
    return 0;
}
