/*
 * Builds named, damaged copies of a resource-container book for tests. The intact book is parsed
 * once and split into a map of resources keyed by type and id, and its index article is unpacked
 * and walked for its records. For each damage kind and each number below perKind, a seeded
 * generator picks what to change in a copy of that map. Edited resources are repacked or cut, and
 * the map is written back as a container; a cut file is instead a prefix of the original bytes.
 * Seeds depend only on kind and number, so the same demo always gives the same books.
 */
#include "tests/tools/damaged_books.h"

#include <map>

#include "content/article_store.h"
#include "content/paragraphs.h"
#include "index/index_format.h"
#include "platform/resources.h"
#include "tools/book/packer.h"

namespace vaelo::booktool::testing {
namespace {

using Resources = std::map<std::pair<std::uint16_t, std::uint16_t>, Bytes>;
constexpr std::uint16_t kRawData = static_cast<std::uint16_t>(platform::ResourceType::RawData);

// A small generator of its own, so that the books are the same on every machine and library.
class Random {
  public:
    // Scales the seed and adds 1, so seed 0 starts the state at 1 rather than at 0, a state the
    // xorshift steps below would keep at 0 forever.
    explicit Random(std::uint64_t seed) : state_(seed * 0x9E3779B97F4A7C15ull + 1) {}
    std::uint32_t Next() {
        state_ ^= state_ << 13;
        state_ ^= state_ >> 7;
        state_ ^= state_ << 17;
        return static_cast<std::uint32_t>(state_ >> 11);
    }
    // A number from 0 to n − 1; n > 0.
    std::size_t Below(std::size_t n) { return Next() % n; }

  private:
    std::uint64_t state_;
};

// Articles are raw-data resources whose id is the article number plus
// content::kArticleResourceBase; the index is found the same way through
// content::kIndexArticleNumber.
std::uint16_t ResourceId(int article) {
    return static_cast<std::uint16_t>(article + content::kArticleResourceBase);
}

Resources Split(const platform::ResourceContainer& book) {
    Resources out;
    for (const auto& e : book.Entries()) out[{e.type, e.id}] = Bytes(e.bytes.begin(), e.bytes.end());
    return out;
}

// Unpacks one article's stored resource to its text; at() throws if the book has no such resource,
// and an unpack that yields no document gives empty bytes.
Bytes Unpacked(const Resources& book, int article) {
    int status = 0;
    const content::Document doc = content::UnpackArticle(book.at({kRawData, ResourceId(article)}), &status);
    return doc ? Bytes(doc.data(), doc.data() + doc.length) : Bytes{};
}

void Repack(Resources& book, int article, const Bytes& text) {
    std::string why;
    // When the text cannot be packed the old resource stays, so the book keeps its former article.
    if (auto r = MakeArticleResource(text, &why)) book[{kRawData, ResourceId(article)}] = std::move(*r);
}

struct IndexSpot {
    // Where the record starts in the unpacked index text; the key is the two bytes there, low byte
    // first, and the level is the byte at offset + 3.
    std::uint32_t offset;
    std::uint16_t key;
    std::uint8_t level;
};

std::vector<IndexSpot> IndexRecords(const Bytes& list) {
    std::vector<IndexSpot> out;
    index::WalkIndex(list, [&](const index::IndexRecord& r) {
        out.push_back({r.offset, r.key, r.level});
        return true;
    });
    return out;
}

void SetKey(Bytes& list, std::uint32_t offset, std::uint16_t key) {
    // Low byte first: key 0x4003 becomes 0x03 then 0x40; offset + 1 must lie inside list.
    list[offset] = static_cast<std::uint8_t>(key & 0xFF);
    list[offset + 1] = static_cast<std::uint8_t>(key >> 8);
}

// Changes one to three bytes of a resource; one time in two a header byte is among them, so
// the stated lengths are damaged as often as the packed text.
void ChangeBytes(Bytes& resource, Random& random) {
    if (resource.empty()) return;
    const std::size_t count = 1 + random.Below(3);
    for (std::size_t k = 0; k < count; ++k) {
        // Only the first change may be steered into the header, and min() keeps it inside a
        // resource shorter than the header.
        const std::size_t at = k == 0 && random.Below(2) == 0
                                   ? random.Below(std::min<std::size_t>(resource.size(), content::kArticleHeaderSize))
                                   : random.Below(resource.size());
        // The mask runs from 1 to 255 and is never 0, so each XOR changes the byte it hits.
        resource[at] ^= static_cast<std::uint8_t>(1 + random.Below(255));
    }
}

// The first record of `text` made one the layout cannot show, in one of five ways.
Bytes BlankFirstRecord(Bytes text, int article, Random& random) {
    const content::ParagraphIterator first(text.data(), static_cast<std::uint32_t>(text.size()), 0);
    // The first article is always blanked in full (case 4); any other article gets one of cases 0
    // to 3.
    switch (article == content::kFirstArticle ? 4 : random.Below(4)) {
        case 0:  // the first record's text emptied
            // Erases only the text bytes and leaves the record's leading bytes; when there is no
            // first record nothing changes.
            if (first) text.erase(text.begin() + first->textOffset, text.begin() + first->textOffset + first->textLength);
            break;
        case 1: text[0] = 0; break;  // a zero flags byte first
        case 2: text.resize(1); break;  // only a flags byte
        case 3: text.resize(2); break;  // flags and indent, no text
        case 4:  // article 1 all blank: texts of spaces, rules of length 0
            for (content::ParagraphIterator p(text.data(), static_cast<std::uint32_t>(text.size()), 0); p; ++p) {
                // The byte after a rule record's start holds its length and is set to 0 here;
                // every text byte becomes a space, so all lengths and offsets stay as they were.
                if (p->IsRule()) text[p->offset + 1] = 0;
                for (std::uint32_t i = p->textOffset; i < p.TextEnd(); ++i) text[i] = ' ';
            }
            break;
    }
    return text;
}

}  // namespace

std::vector<DamagedBook> DamagedBooks(const Bytes& demo, int perKind) {
    std::vector<DamagedBook> books;
    auto parsed = platform::ResourceContainer::View(demo, nullptr);
    if (!parsed) return books;
    const Resources sound = Split(*parsed);
    // The index text and its records are read once and shared by the BadLink and EmptyGroup kinds.
    const Bytes list = Unpacked(sound, content::kIndexArticleNumber);
    const std::vector<IndexSpot> records = IndexRecords(list);
    // kinds and names are paired by position, so the two arrays must keep the same order.
    const Damage kinds[] = {Damage::CutFile,    Damage::CutResource, Damage::ArticleBytes, Damage::IndexBytes,
                            Damage::BadLink,    Damage::EmptyGroup,  Damage::FirstRecordBlank};
    const char* names[] = {"cut-file", "cut-resource", "article-bytes", "index-bytes",
                           "bad-link", "empty-group", "first-record-blank"};
    for (std::size_t k = 0; k < std::size(kinds); ++k) {
        for (int i = 0; i < perKind; ++i) {
            // Seed k * 1000 + i: kind 4, book 2 uses seed 4002, and the seeds stay distinct while
            // perKind is below 1000.
            Random random(k * 1000 + static_cast<std::uint64_t>(i));
            DamagedBook book{std::string(names[k]) + "-" + std::to_string(i), kinds[k], 0, {}};
            Resources r = sound;
            // Drawn for every kind before the switch, from 1 to content::kLastArticle, so each
            // kind's later draws fall at the same place in its sequence.
            const int article = 1 + static_cast<int>(random.Below(content::kLastArticle));
            switch (kinds[k]) {
                case Damage::CutFile:
                    // Keeps a prefix of 0 to size − 1 bytes, so the file is always shorter than
                    // the demo; continue skips rewriting the container.
                    book.bytes.assign(demo.begin(), demo.begin() + static_cast<long>(random.Below(demo.size())));
                    books.push_back(std::move(book));
                    continue;
                case Damage::CutResource: {
                    book.article = random.Below(8) == 0 ? content::kIndexArticleNumber : article;
                    Bytes& res = r[{kRawData, ResourceId(book.article)}];
                    res.resize(random.Below(res.size()));
                    break;
                }
                case Damage::ArticleBytes:
                    book.article = article;
                    ChangeBytes(r[{kRawData, ResourceId(article)}], random);
                    break;
                case Damage::IndexBytes:
                    book.article = content::kIndexArticleNumber;
                    ChangeBytes(r[{kRawData, ResourceId(book.article)}], random);
                    break;
                case Damage::BadLink: {
                    book.article = content::kIndexArticleNumber;
                    Bytes changed = list;
                    std::vector<IndexSpot> links;
                    for (const auto& s : records)
                        if (index::IsLink(s.key)) links.push_back(s);
                    // Odd books take one of these fixed numbers. Even books take a number from 261
                    // to index::kKeyNumber, since 261 + Below(kKeyNumber − 260) spans exactly that
                    // range.
                    const std::uint16_t targets[] = {0, 261, 1260, index::kKeyNumber};
                    const std::uint16_t to = i % 2 ? targets[random.Below(4)]
                                                   : static_cast<std::uint16_t>(261 + random.Below(index::kKeyNumber - 260));
                    if (!links.empty()) {
                        const IndexSpot& s = links[random.Below(links.size())];
                        // Keeps the key's bits outside index::kKeyNumber and puts the new number
                        // in place of the rest; when the index has no link, the list is repacked
                        // unchanged.
                        SetKey(changed, s.offset, static_cast<std::uint16_t>((s.key & ~index::kKeyNumber) | to));
                    }
                    Repack(r, book.article, changed);
                    break;
                }
                case Damage::EmptyGroup: {
                    book.article = content::kIndexArticleNumber;
                    Bytes changed = list;
                    // An entry whose next is no deeper becomes a group; or a group's first
                    // deeper entry is lifted to the group's own level.
                    std::vector<std::size_t> leaves, groups;
                    for (std::size_t j = 0; j < records.size(); ++j) {
                        const bool deeperNext = j + 1 < records.size() && records[j + 1].level > records[j].level;
                        if (!deeperNext && !index::IsGroup(records[j].key)) leaves.push_back(j);
                        if (deeperNext && index::IsGroup(records[j].key)) groups.push_back(j);
                    }
                    // Even books set the group bit on a leaf, making a group with nothing deeper
                    // after it; odd books, and any book with no leaf, lift a group's first child
                    // instead.
                    if (i % 2 == 0 && !leaves.empty()) {
                        const IndexSpot& s = records[leaves[random.Below(leaves.size())]];
                        SetKey(changed, s.offset, static_cast<std::uint16_t>(s.key | index::kKeyGroup));
                    } else if (!groups.empty()) {
                        const std::size_t g = groups[random.Below(groups.size())];
                        // Byte 3 is the level, so a group at level 1 whose next entry is at level
                        // 2 gets that entry at level 1; g + 1 exists because deeperNext required
                        // it.
                        changed[records[g + 1].offset + 3] = records[g].level;
                    }
                    Repack(r, book.article, changed);
                    break;
                }
                case Damage::FirstRecordBlank: {
                    // The first three books blank the first article; the rest blank a randomly
                    // chosen one.
                    book.article = i < 3 ? content::kFirstArticle : article;
                    Repack(r, book.article, BlankFirstRecord(Unpacked(sound, book.article), book.article, random));
                    break;
                }
            }
            book.bytes = platform::WriteResourceContainer(r);
            books.push_back(std::move(book));
        }
    }
    return books;
}

}  // namespace vaelo::booktool::testing
