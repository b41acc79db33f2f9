#include "content/article_store.h"

#include <cstddef>
#include <cstdint>
#include <cstring>

#include "platform/platform.h"

namespace vaelo::content {
namespace {

std::uint16_t BigEndian16(const std::uint8_t* p) {
    return static_cast<std::uint16_t>((p[0] << 8) | p[1]);
}

void SetStatus(int* status, int value) {
    if (status) *status = value;
}

// The bytes a literal control writes, two for each control byte c at [2c]: c itself for a
// single literal, a space and c ^ 0x80 for a pair. The fast path copies 16 bytes from here as
// it does from a reference, so the table runs 14 bytes past the last entry.
struct LiteralBytes {
    std::uint8_t bytes[256 * 2 + 14];
};

constexpr LiteralBytes MakeLiteralBytes() {
    LiteralBytes t{};
    for (unsigned c = 0; c < 256; ++c) {
        t.bytes[2 * c] = static_cast<std::uint8_t>(c >= 0xC0 ? ' ' : c);
        t.bytes[2 * c + 1] = static_cast<std::uint8_t>(c ^ 0x80);
    }
    return t;
}

constexpr LiteralBytes kLiteralBytes = MakeLiteralBytes();

// The bytes a control writes, for every control byte the fast path's common step takes: 1 for
// a single literal, 2 for a pair, 3 for a reference (its low three bits add the rest).
struct StepLengths {
    std::uint8_t length[256];
};

constexpr StepLengths MakeStepLengths() {
    StepLengths t{};
    for (unsigned c = 0; c < 256; ++c) t.length[c] = c >= 0xC0 ? 2 : c >= 0x80 ? 3 : 1;
    return t;
}

constexpr StepLengths kStepLengths = MakeStepLengths();

void Copy8(std::uint8_t* to, const std::uint8_t* from) {
    std::uint64_t w;
    std::memcpy(&w, from, 8);
    std::memcpy(to, &w, 8);
}

}  // namespace

const char* LoadStatusName(int status) {
    switch (status) {
        case 0: return "LoadOk";
        case LoadNotFound: return "LoadNotFound";
        case LoadUnavailable: return "LoadUnavailable";
        case LoadBadHeader: return "LoadBadHeader";
        case LoadBadLengths: return "LoadBadLengths";
        case LoadBufferError: return "LoadBufferError";
    }
    return "LoadUnknownStatus";
}

std::optional<platform::Message> LoadStatusMessage(int status) {
    if (status == LoadBufferError) return kBufferErrorMessage;
    return std::nullopt;
}

Document UnCompress(const PackedBlock& block, int* status) {
    if (block.textLength == 0) {
        SetStatus(status, LoadBadLengths);
        return {};
    }
    auto out = platform::HeapAllocArray<std::uint8_t>(std::size_t{block.textLength} + 2);
    if (!out) {
        SetStatus(status, LoadUnavailable);
        return {};
    }
    const std::uint8_t* in = block.source;
    const std::uint8_t* const inEnd = block.source + block.sourceLength;
    std::uint8_t* const start = out.get();
    std::uint8_t* o = start;
    std::uint8_t* const limit = start + block.textLength;
    bool malformed = false;

    // Fast path. It runs while at least 16 bytes of room and 9 packed bytes remain, which keeps
    // every access of a step inside its buffer with no test of its own:
    // - it reads the control byte and the one after it, and a run reads at most 8 more: 9 bytes;
    // - it writes 16 bytes at o, at most limit - 1, and the next step overwrites what is past
    //   the step's own bytes;
    // - a reference it copies has a distance from 8 to o - start, so it reads from start at
    //   the earliest and o + 7 at the latest;
    // - a literal or pair reads 16 bytes of kLiteralBytes from [2c], padded for that.
    // The pointers to the last places it may start from are formed only when they lie inside
    // the buffers.
    //
    // The step's kind decides no branch: single literals and references make up nearly half
    // of a book's steps each, in no order a branch predictor can learn. So a literal, a pair
    // and a reference all copy 16 bytes from a source picked with a mask, and advance by
    // lengths picked with the same mask. Only the rare kinds branch: literal runs, and
    // references that are malformed or closer than 8 bytes (their copy reads bytes it writes).
    if (block.textLength >= 16 && block.sourceLength >= 9) {
        const std::uint8_t* const oLast = limit - 16;
        const std::uint8_t* const inLast = inEnd - 9;
        while (o <= oLast && in <= inLast) {
            const unsigned c = in[0];
            const unsigned b = in[1];
            if (c - 1 < 8) {
                // A run of c literal bytes: one word, of which the next step overwrites the rest.
                Copy8(o, in + 1);
                o += c;
                in += c + 1;
                continue;
            }
            const std::size_t isReference = c - 0x80 < 0x40;
            const std::size_t pick = 0 - isReference;  // all ones for a reference, else zero
            const std::size_t distance = ((c & 0x3F) << 5) | (b >> 3);
            const auto room = static_cast<std::size_t>(o - start);
            // A reference with a distance below 8 or beyond room makes one of these negative.
            const auto unusual =
                static_cast<std::ptrdiff_t>(((distance - 8) | (room - distance)) & pick);
            if (unusual < 0) {
                if (distance == 0 || distance > room) {
                    malformed = true;
                    break;
                }
                // Overlapping: a byte just written is read again, repeating the pattern.
                const std::size_t length = (b & 7) + 3;
                const std::uint8_t* from = o - distance;
                for (std::size_t i = 0; i < length; ++i) o[i] = from[i];
                o += length;
                in += 2;
                continue;
            }
            // The source as an address: for a literal, o - distance may lie before the block,
            // and only the masked choice is ever used as a pointer.
            const auto literal = reinterpret_cast<std::uintptr_t>(kLiteralBytes.bytes + 2 * c);
            const auto back = reinterpret_cast<std::uintptr_t>(o) - distance;
            const auto* from =
                reinterpret_cast<const std::uint8_t*>(literal ^ ((literal ^ back) & pick));
            // Two words in order: with a distance of 8 or 9, the second reads the first one's
            // bytes at o and o + 1, which a reference of 9 or 10 bytes repeats.
            Copy8(o, from);
            Copy8(o + 8, from + 8);
            o += kStepLengths.length[c] + (b & 7 & pick);
            in += 1 + isReference;
        }
    }

    // Careful path for the last bytes: every copy is cut at `limit`, every read is checked
    // against `inEnd` first.
    while (!malformed && o < limit && in < inEnd) {
        const std::uint8_t c = *in++;
        if (c >= 0x01 && c <= 0x08) {
            if (static_cast<std::size_t>(inEnd - in) < c) {
                malformed = true;  // the run claims bytes beyond the packed data
                break;
            }
            std::size_t n = c;
            if (n > static_cast<std::size_t>(limit - o)) n = static_cast<std::size_t>(limit - o);
            std::memcpy(o, in, n);
            o += n;
            in += c;
        } else if (c < 0x80) {
            *o++ = c;
        } else if (c >= 0xC0) {
            *o++ = ' ';
            if (o < limit) *o++ = c ^ 0x80;
        } else {
            if (in == inEnd) {
                malformed = true;  // the reference's second byte is missing
                break;
            }
            const unsigned v = (static_cast<unsigned>(c) << 8) | *in++;
            const std::size_t distance = (v >> 3) & 0x7FF;
            std::size_t length = (v & 7) + 3;
            if (distance == 0 || distance > static_cast<std::size_t>(o - start)) {
                malformed = true;
                break;
            }
            if (length > static_cast<std::size_t>(limit - o)) length = static_cast<std::size_t>(limit - o);
            const std::uint8_t* from = o - distance;
            if (distance >= length) {
                std::memcpy(o, from, length);
                o += length;
            } else {
                // Overlapping: a byte just written is read again, repeating the pattern.
                for (std::size_t i = 0; i < length; ++i) *o++ = from[i];
            }
        }
    }

    if (o != limit || malformed) {
        SetStatus(status, LoadBufferError);
        return {};
    }
    start[block.textLength] = 0;
    start[block.textLength + 1] = 0;  // the spare byte too: a reader may look one past the zero
    return Document{std::move(out), block.textLength};
}

Document UnpackArticle(platform::ResourceBytes bytes, int* status) {
    if (bytes.empty() || bytes.data() == nullptr) {
        SetStatus(status, LoadUnavailable);
        return {};
    }
    // A resource too short to hold its header cannot be read at all.
    if (bytes.size() < kArticleHeaderSize) {
        SetStatus(status, LoadBadHeader);
        return {};
    }
    const std::uint8_t* r = bytes.data();
    if (BigEndian16(r) < 5 || BigEndian16(r + 6) == 0) {
        SetStatus(status, LoadBadHeader);
        return {};
    }
    PackedBlock block;
    block.source = r + kArticleHeaderSize;
    block.sourceLength = BigEndian16(r + 6);
    block.textLength = BigEndian16(r + 8);
    // The packed data may not claim more bytes than the resource holds.
    if (block.sourceLength > bytes.size() - kArticleHeaderSize)
        block.sourceLength = static_cast<std::uint32_t>(bytes.size() - kArticleHeaderSize);
    return UnCompress(block, status);
}

Document LoadArticle(int number, int* status) {
    if (number < 1) return {};
    const auto id = static_cast<std::uint16_t>(number + kArticleResourceBase);
    auto* resources = platform::Current().resources;
    auto bytes = resources ? resources->Find(platform::ResourceType::RawData, id) : std::nullopt;
    if (!bytes) {
        SetStatus(status, LoadNotFound);
        return {};
    }
    return UnpackArticle(*bytes, status);
}

}  // namespace vaelo::content
