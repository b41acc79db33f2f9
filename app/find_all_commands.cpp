/*
 * Runs Find All over the stored search pattern and keeps the final-letter folding choice under the
 * desktop key. FindAllCommand builds a request from the commentary proportion and the stored
 * folding, collects one entry text per hit while the walk passes each document, reports every
 * failed load, then shows the list and hands the chosen hit to ShowHit.
 */
#include "app/find_all_commands.h"

#include "app/article_loading.h"
#include "app/desktop.h"
#include "app/reader_state.h"
#include "app/search_commands.h"
#include "content/article_store.h"
#include "platform/platform.h"
#include "search/find_all.h"
#include "search/find_all_dialog.h"

namespace vaelo {
namespace {

constexpr const char* kFoldFinalsValue = "FoldFinals";

}  // namespace

// Reads as on only for a Number value of exactly 1; no settings store, a missing value, another
// type or any other number all read as off.
bool StoredFoldFinals() {
    auto* store = platform::Current().settings;
    if (!store) return false;
    const auto v = store->Read(kDesktopKey, kFoldFinalsValue);
    return v && v->type == platform::ValueType::Number && v->number == 1;
}

void StoreFoldFinals(bool on) {
    if (auto* store = platform::Current().settings)
        store->Write(kDesktopKey, kFoldFinalsValue, platform::SettingValue::Number(on ? 1 : 0));
}

int FindAllCommand(platform::WindowId window) {
    ReaderState& s = Reader();
    const search::Pattern pattern = search::Pattern::FromStored(s.searchString);
    // The comma operator opens the search dialog, then returns 0.
    if (pattern.empty()) return OpenSearchDialog(window), 0;
    const search::FindAllRequest request{s.commentaryProportion < 10, StoredFoldFinals()};
    std::vector<int> failedLoads;
    std::vector<std::u16string> entries;
    // The entries are written as the walk passes each document, so no article is unpacked twice.
    const std::vector<search::Hit> hits =
        search::FindAll(pattern, request, &failedLoads,
                        [&](const content::Document& document, std::size_t first,
                            const std::vector<search::Hit>& all) {
                            // The callback gets every hit so far and the index where this
                            // document's hits begin, so only the new ones are written; entries
                            // stays index for index with hits, which the chosen index relies on.
                            for (std::size_t k = first; k < all.size(); ++k)
                                entries.push_back(search::HitEntryText(document, all[k]));
                        });
    for (int status : failedLoads) ReportLoadStatus(status);
    const int chosen = search::FindAllDialog(window, search::HitCountText(hits.size()), entries);
    // Any index outside the hit list, a negative one included, opens nothing.
    if (chosen >= 0 && chosen < static_cast<int>(hits.size())) {
        const search::Hit& hit = hits[static_cast<std::size_t>(chosen)];
        ShowHit(hit.article, hit.first, hit.last);
    }
    return 0;
}

}  // namespace vaelo
