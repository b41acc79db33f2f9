// Walking the paragraph records of a document: the one reader of the record layout that
// content/document.h describes. The layout, the matcher, the clipboard renditions and the book
// tool all step through records here, so a damaged document ends at the same place for each.
//
// Two readings of the same bytes:
// - Lenient, the reader's own: the walk ends at a zero flags byte, at a flags byte with no
//   indent byte after it, or at the data's end; a text with no zero of its own ends where the
//   data ends and is still a record.
// - Strict, the book tool's: the data must be exactly a run of whole records, optionally ended
//   by one zero flags byte. Anything else stops the walk before the record concerned, and the
//   iterator says why (RecordRefusal).
//
// Neither reading touches a byte at or past `length`, so a span without the loader's zero after
// it is as safe to walk as a document block.
#pragma once

#include <cstdint>
#include <cstring>
#include <iterator>
#include <span>
#include <string>

#include "content/document.h"

namespace vaelo::content {

enum class Reading : std::uint8_t { Lenient, Strict };

// Why a strict walk stopped before the end of the data.
struct RecordRefusal {
    enum class Kind : std::uint8_t {
        None,             // the walk reached the end of the data, or its own zero flags byte last
        BytesAfterEnd,    // a zero flags byte with bytes after it, which nothing ever reads
        CutBeforeIndent,  // a flags byte is the data's last byte
        NoTextZero,       // a record's text runs to the end of the data without its zero
        PastEnd,          // the walk was sent to a record beyond the data's end
    };
    Kind kind = Kind::None;
    std::uint32_t offset = 0;  // of the refused record's flags byte
    std::uint32_t length = 0;  // the data's length
};

// One sentence for a person, as `vaelo-book check` prints it; empty for Kind::None.
std::string RefusalMessage(const RecordRefusal& refusal);

// Steps through the records from a start offset. Offsets in the Paragraph it yields are the
// format's 16-bit ones; Position and TextEnd give the full-width offsets a walk over
// data longer than a document may be needs.
template <Reading mode>
class BasicParagraphIterator {
  public:
    using value_type = Paragraph;
    using difference_type = std::ptrdiff_t;

    BasicParagraphIterator() = default;
    BasicParagraphIterator(const std::uint8_t* doc, std::uint32_t length, std::uint32_t offset)
        : doc_(doc), length_(length), done_(false) {
        Read(offset);
    }

    const Paragraph& operator*() const { return p_; }
    const Paragraph* operator->() const { return &p_; }
    BasicParagraphIterator& operator++() {
        Read(next_);
        return *this;
    }
    void operator++(int) { ++*this; }
    explicit operator bool() const { return !done_; }
    friend bool operator==(const BasicParagraphIterator& i, std::default_sentinel_t) {
        return i.done_;
    }

    // The walk goes on at `offset` instead of at the record after this one.
    void ContinueAt(std::uint32_t offset) { next_ = offset; }

    // The current record's flags byte, or, once the walk is over, the offset where it stopped.
    std::uint32_t Position() const { return at_; }
    // The current record's text ends here: at its zero, or at the data's end.
    std::uint32_t TextEnd() const { return end_; }
    // Why a strict walk stopped; Kind::None while it runs and when it ended well.
    const RecordRefusal& Refusal() const { return refusal_; }

  private:
    void Read(std::uint32_t offset) {
        at_ = offset;
        if constexpr (mode == Reading::Strict) {
            if (!Admit(offset)) return;
        } else {
            // A record needs its flags and indent bytes before the data's end. The sum is
            // taken wide so that no offset near the top of the range wraps round into the data.
            if (doc_ == nullptr || std::uint64_t{offset} + 1 >= length_ || doc_[offset] == 0) {
                done_ = true;
                return;
            }
        }
        const std::uint32_t text = offset + 2;
        const void* zero = std::memchr(doc_ + text, 0, length_ - text);
        if (zero == nullptr) {
            if constexpr (mode == Reading::Strict) {
                Refuse(RecordRefusal::Kind::NoTextZero, offset);
                return;
            }
            end_ = length_;
            next_ = length_;
        } else {
            end_ = static_cast<std::uint32_t>(static_cast<const std::uint8_t*>(zero) - doc_);
            next_ = end_ + 1;
        }
        p_.offset = static_cast<std::uint16_t>(offset);
        p_.flags = doc_[offset];
        p_.indent = doc_[offset + 1];
        p_.textOffset = static_cast<std::uint16_t>(text);
        p_.textLength = static_cast<std::uint16_t>(end_ - text);
        p_.next = static_cast<std::uint16_t>(next_);
    }

    // The strict checks before a record is read: true when one starts at `offset`.
    bool Admit(std::uint32_t offset) {
        if (doc_ == nullptr || offset == length_) {
            done_ = true;
            return false;
        }
        if (offset > length_) return Refuse(RecordRefusal::Kind::PastEnd, offset);
        if (doc_[offset] == 0) {
            // The document's own zero flags byte, with nothing after it, ends it as the
            // loader's zero would.
            if (offset + 1 == length_) {
                done_ = true;
                return false;
            }
            return Refuse(RecordRefusal::Kind::BytesAfterEnd, offset);
        }
        if (offset + 1 == length_) return Refuse(RecordRefusal::Kind::CutBeforeIndent, offset);
        return true;
    }

    bool Refuse(RecordRefusal::Kind kind, std::uint32_t offset) {
        refusal_ = {kind, offset, length_};
        done_ = true;
        return false;
    }

    const std::uint8_t* doc_ = nullptr;
    std::uint32_t length_ = 0;
    Paragraph p_;
    std::uint32_t at_ = 0;
    std::uint32_t end_ = 0;
    std::uint32_t next_ = 0;
    bool done_ = true;
    RecordRefusal refusal_;  // stays Kind::None in a lenient walk
};

// The records of a document as a range: `for (const Paragraph& p : Paragraphs(doc))`. Where a
// walk needs more than the record (where it stopped, why a strict walk refused), hold the
// iterator: `for (auto p = Paragraphs(doc).begin(); p; ++p)`.
template <Reading mode>
class BasicParagraphs {
  public:
    using Iterator = BasicParagraphIterator<mode>;

    BasicParagraphs(const std::uint8_t* doc, std::uint32_t length, std::uint32_t from = 0)
        : doc_(doc), length_(length), from_(from) {}
    explicit BasicParagraphs(const Document& document)
        : BasicParagraphs(document.data(), document.length) {}
    // Data longer than 32 bits can count is walked over its first 4 GiB only.
    explicit BasicParagraphs(std::span<const std::uint8_t> bytes)
        : BasicParagraphs(bytes.data(), bytes.size() > UINT32_MAX
                                            ? UINT32_MAX
                                            : static_cast<std::uint32_t>(bytes.size())) {}

    Iterator begin() const { return Iterator(doc_, length_, from_); }
    std::default_sentinel_t end() const { return {}; }

  private:
    const std::uint8_t* doc_;
    std::uint32_t length_;
    std::uint32_t from_;
};

using Paragraphs = BasicParagraphs<Reading::Lenient>;
using StrictParagraphs = BasicParagraphs<Reading::Strict>;
using ParagraphIterator = BasicParagraphIterator<Reading::Lenient>;
using StrictParagraphIterator = BasicParagraphIterator<Reading::Strict>;

}  // namespace vaelo::content
