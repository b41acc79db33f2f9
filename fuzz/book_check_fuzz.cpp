// A book file from the input, judged twice: by `vaelo-book check` and by the reader's opening
// of a --book file. Both must refuse it alike, in the same words; and a book they let through
// must really load and lay out, in the reader's own pane and index view, its article 1, its
// index and one more article that the input picks. A disagreement aborts.
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "app/book_file.h"
#include "content/article_store.h"
#include "index/index_view.h"
#include "platform/headless/headless_platform.h"
#include "platform/headless/headless_surface.h"
#include "platform/message_box.h"
#include "platform/platform.h"
#include "tools/book/book.h"
#include "view/layout.h"
#include "view/text_view.h"

namespace {

using namespace vaelo;

struct QuietBoxes final : platform::MessageBoxes {
    int Show(platform::WindowId, const std::string&, const std::optional<std::string>&, unsigned) override {
        return platform::mbr::kOk;
    }
};

bool Shows(int number, platform::Surface& surface) {
    const Rect rect{0, 0, 480, 320};
    content::Document doc = content::LoadArticle(number, nullptr);
    if (!doc) return false;
    if (number == content::kIndexArticleNumber) {
        auto view = index::CreateIndexView(&surface, &rect, FontSpec{}, 16);
        return view && index::LayoutIndex(view.get(), std::move(doc), true) == view::ViewResult::Ok;
    }
    auto view = view::CreateTextView(&surface, &rect, FontSpec{}, 100, {});
    return view && view::LayoutDocument(view.get(), std::move(doc), true) == view::ViewResult::Ok;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static platform::headless::HeadlessPlatform* installed = new platform::headless::HeadlessPlatform;
    (void)installed;
    const std::vector<std::uint8_t> bytes(data, data + size);
    auto forReader = platform::ResourceContainer::Own(bytes, nullptr);
    auto forCheck = platform::ResourceContainer::Own(bytes, nullptr);
    if (!forReader || !forCheck) {
        if (forReader || forCheck) __builtin_trap();
        return 0;
    }
    const std::string refusal = BookFileProblem(*forReader);

    booktool::BookReader book(std::move(*forCheck));
    // The store's box about a damaged article says nothing here (a log line per input would
    // cost more than the input); the book's end puts the services back as they were.
    static QuietBoxes quiet;
    platform::Services services = platform::Current();
    services.messageBoxes = &quiet;
    platform::Install(services);
    const std::vector<std::string> problems = booktool::CheckBook(book);
    if (problems.empty() != refusal.empty()) __builtin_trap();
    if (!refusal.empty() && problems.front() != refusal) __builtin_trap();
    if (!refusal.empty()) return 0;

    // Opened: what the reader shows first, its index, and one article more.
    platform::headless::HeadlessSurface surface(480, 320);
    std::size_t hash = size;
    for (std::size_t i = 0; i < size; i += 4099) hash = hash * 31 + data[i];
    const int pick = 1 + static_cast<int>(hash % content::kLastArticle);
    for (int number : {content::kFirstArticle, content::kIndexArticleNumber, pick})
        if (!Shows(number, surface)) __builtin_trap();
    return 0;
}
