// An index list from the input, joined behind a bookmark group, through the tree view: layout,
// painting, reveal, toggles, taps, scrolling and a resize that keeps the expansion, on the
// headless surface. The first four bytes choose the size, an article to reveal and the number
// of bookmarks; the rest is the list (the loader's zero is added).
#include <cstddef>
#include <cstdint>
#include <vector>

#include "bookmarks/bookmark_group.h"
#include "index/index_view.h"
#include "platform/headless/headless_platform.h"
#include "platform/headless/headless_surface.h"
#include "tests/support/book_bytes.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace vaelo;
    if (size < 4 || size > 4 + 65535) return 0;
    static platform::headless::HeadlessPlatform* installed = new platform::headless::HeadlessPlatform;
    (void)installed;
    platform::headless::HeadlessSurface surface(800, 600);
    const int width = 1 + data[0] * 2;
    const int height = 1 + data[1] * 2;
    const auto reveal = static_cast<std::uint16_t>(data[2]);
    std::vector<std::uint16_t> bookmarks;
    for (int i = 0; i < (data[3] & 7); ++i) bookmarks.push_back(static_cast<std::uint16_t>(1 + (data[3] * 37 + i * 53) % 260));
    const std::vector<std::uint8_t> bytes(data + 4, data + size);

    FontSpec spec;
    const Rect rect{0, 0, width, height};
    auto view = index::CreateIndexView(&surface, &rect, spec, 0);
    if (!view) return 0;
    content::Document list = bookmarks::MergeBookmarks(bookmarks, testing::DocumentFromBytes(bytes));
    if (index::LayoutIndex(view.get(), std::move(list), true) != view::ViewResult::Ok) return 0;
    index::RevealArticle(view.get(), reveal);
    index::PaintIndex(view.get(), true);
    for (std::uint16_t row = 0; row < view->lineCount && row < 64; row = static_cast<std::uint16_t>(row + 1 + row / 4))
        index::ToggleEntry(view.get(), row);
    for (int y = 0; y < height; y += 1 + height / 8)
        for (int x : {0, width / 2, width - 1, width + 5}) index::HitTestIndex(view.get(), x, y);
    for (int delta : {1, 7, -3, 1000, -1000}) index::ScrollIndex(view.get(), delta, true, true);
    index::ExpansionList saved = index::SaveExpansion(view.get());
    index::ResizeIndexView(view.get(), 1 + width / 2, height + 9);
    if (saved) index::RestoreExpansion(view.get(), saved.get());
    index::ComputeMaxTopRow(view.get());
    index::PaintIndex(view.get(), false);
    index::DestroyIndexView(view);
    return 0;
}
