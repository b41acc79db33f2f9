// How many blocks of the program's heap a search holds at once. This program is linked with
// free() wrapped, so the counting heap sees every release of the blocks it handed out.
#include <gtest/gtest.h>

#include <array>
#include <cstdlib>

#include "search/book_search.h"
#include "tests/search/search_book.h"

extern "C" void __real_free(void* p);

namespace vaelo::search {
namespace {

class CountingHeap final : public platform::Heap {
public:
    void* Allocate(std::size_t size) override {
        void* p = std::malloc(size == 0 ? 1 : size);
        for (auto& slot : live_)
            if (slot == nullptr) {
                slot = p;
                break;
            }
        ++count_;
        if (count_ > peak_) peak_ = count_;
        return p;
    }
    void Released(void* p) {
        for (auto& slot : live_)
            if (slot == p && p != nullptr) {
                slot = nullptr;
                --count_;
            }
    }
    int Live() const { return count_; }
    int Peak() const { return peak_; }
    void ResetPeak() { peak_ = count_; }

private:
    std::array<void*, 64> live_{};
    int count_ = 0;
    int peak_ = 0;
};

CountingHeap* counting = nullptr;

}  // namespace
}  // namespace vaelo::search

extern "C" void __wrap_free(void* p) {
    if (vaelo::search::counting) vaelo::search::counting->Released(p);
    __real_free(p);
}

namespace vaelo::search {
namespace {

TEST(SearchMemory, AWalkThatFindsNothingHoldsOneLoadedDocumentAtATime) {
    platform::headless::HeadlessPlatform platform;
    platform.SetResources(testbook::Book({{3, "zz"}}));
    CountingHeap heap;
    counting = &heap;
    platform::Current().heap = &heap;

    content::Document start = content::LoadArticle(1, nullptr);
    ASSERT_EQ(heap.Live(), 1);
    heap.ResetPeak();
    BookSearch search{.startArticle = 1, .startDocument = &start};
    EXPECT_FALSE(FindInBook(*Pattern::FromBytes(std::array<std::uint8_t, 2>{'y', 'y'}), search));
    EXPECT_EQ(heap.Peak(), 2);  // the start document and one loaded article
    EXPECT_EQ(heap.Live(), 1);

    // A match hands its document over; every other one is gone.
    auto match = FindInBook(*Pattern::FromBytes(std::array<std::uint8_t, 2>{'z', 'z'}), search);
    ASSERT_TRUE(match);
    EXPECT_EQ(heap.Live(), 2);
    match.reset();
    EXPECT_EQ(heap.Live(), 1);

    start = {};
    platform::Current().heap = &platform.heap;
    counting = nullptr;
}

}  // namespace
}  // namespace vaelo::search
