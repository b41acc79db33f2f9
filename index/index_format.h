// The table of contents as stored: a flat list of records in tree pre-order,
//   key (2 bytes, low byte first) | flags (1) | level (1) | title (LetterCode) | 0
// ended by the first position whose byte at offset 2 is zero. This is the one place that says
// what the key bits and the flags mean and how a list is walked; the reader and the book tool
// both read lists through it.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>

#include "content/document.h"

namespace vaelo::index {

// Key bits.
constexpr std::uint16_t kKeyLink = 0x4000;    // a tap on the title opens article (key & kKeyNumber)
constexpr std::uint16_t kKeyGroup = 0x8000;   // heads a subtree, shows a plus or minus box
constexpr std::uint16_t kKeyNumber = 0x3FFF;  // article number, and a group's id
// The reader's own bookmark group: group id 2167, opens nothing. A stored index never uses it.
constexpr std::uint16_t kBookmarkGroupKey = 0x8877;

// Flags bits. The low five are a paragraph's style bits and mean what they mean there; the top
// two are the index's own.
constexpr std::uint8_t kFlagVisible = 0x80;
constexpr std::uint8_t kFlagExpanded = 0x40;
constexpr std::uint8_t kStyleMask = content::ParaStyleMask;
constexpr std::uint8_t kStylePlain = content::ParaSizeNormal;
constexpr std::uint8_t kStyleSmaller = content::ParaSizeSmall;
constexpr std::uint8_t kStyleLarger = content::ParaSizeLarge;
constexpr std::uint8_t kStyleBold = content::ParaBold;

constexpr std::size_t kRecordHeadSize = 4;  // key, flags, level
constexpr std::size_t kEndRecordSize = 5;   // what writers put at the end: five zero bytes
// Offsets in a list are 16-bit: a list, end record included, stays below this.
constexpr std::size_t kListLimit = 65536;
constexpr int kLevelIndent = 13;  // pixels per level, from the right edge of the view

constexpr bool IsLink(std::uint16_t key) { return (key & kKeyLink) != 0; }
constexpr bool IsGroup(std::uint16_t key) { return (key & kKeyGroup) != 0; }
constexpr std::uint16_t KeyNumber(std::uint16_t key) { return key & kKeyNumber; }
constexpr std::uint16_t LinkKey(std::uint16_t article) {
    return static_cast<std::uint16_t>((article & kKeyNumber) | kKeyLink);
}
// The key is read from its two bytes: records start at any byte offset.
constexpr std::uint16_t KeyAt(const std::uint8_t* p) {
    return static_cast<std::uint16_t>(p[0] | (p[1] << 8));
}

struct IndexRecord {
    std::uint32_t offset = 0;  // of the key's first byte
    std::uint16_t key = 0;
    std::uint8_t flags = 0;
    std::uint8_t level = 0;
    std::uint32_t titleOffset = 0;  // offset + 4
    std::uint32_t titleLength = 0;  // bytes before the title's zero
    std::uint32_t next = 0;         // offset of the following record

    std::uint32_t Size() const { return next - offset; }
};

enum class RecordRead {
    Record,    // a whole record, its title's zero byte included, lies within the data
    End,       // the end rule holds here: the byte at offset 2 is zero
    CutShort,  // the data ends inside the record (or before its flags byte): nothing is read past it
};

// Reads the record at `offset` of `list`. The data's end is never passed: a flags byte, level
// or title zero that would lie beyond it makes the record CutShort.
RecordRead ReadIndexRecord(std::span<const std::uint8_t> list, std::uint32_t offset,
                           IndexRecord* out);

// Walks the whole records of a list from its start, calling f(record) for each; stops at the
// end record or at a record cut short. Returns how the walk stopped and where (*stop).
template <class F>
RecordRead WalkIndex(std::span<const std::uint8_t> list, F&& f, std::uint32_t* stop = nullptr) {
    std::uint32_t pos = 0;
    IndexRecord r;
    RecordRead how;
    while ((how = ReadIndexRecord(list, pos, &r)) == RecordRead::Record) {
        if (!f(r)) break;
        pos = r.next;
    }
    if (stop) *stop = pos;
    return how;
}

// The sum of the sizes of the whole records before the end, end record not counted.
std::uint32_t IndexByteLength(std::span<const std::uint8_t> list);

// The first record whose key equals `key`; nullopt when the end (or a cut) comes first.
std::optional<IndexRecord> FindIndexKey(std::span<const std::uint8_t> list, std::uint16_t key);

}  // namespace vaelo::index
