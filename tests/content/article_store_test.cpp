/*
 * Tests the article store's unpacking and loading against a plain byte-at-a-time decoder that
 * defines the packed format. Resource builds article resources with a big-endian header whose
 * fields can be forced wrong, and Unpack runs UnCompress on a heap copy, showing any status
 * message as a caller would. Fixed cases cover each control kind, each malformed stream and each
 * load status; then exhaustive short references and seeded random and mutated streams must give
 * the same output or the same rejection as the reference decoder.
 */
#include <gtest/gtest.h>

#include <random>

#include "content/article_store.h"
#include "platform/headless/headless_platform.h"
#include "platform/modal.h"

namespace vaelo::content {
namespace {

using Bytes = std::vector<std::uint8_t>;

// An article resource around packed bytes; the header fields can be forced for damage tests.
Bytes Resource(const Bytes& packed, std::uint16_t textLength, int blockLength = -1,
               int packedLength = -1) {
    // Both lengths are cut to 16 bits; by default the block length is the packed size plus 8 and
    // the packed length is the packed size.
    const auto bl = static_cast<std::uint16_t>(blockLength >= 0 ? blockLength : packed.size() + 8);
    const auto pl = static_cast<std::uint16_t>(packedLength >= 0 ? packedLength : packed.size());
    // Ten header bytes: block length, four zero bytes, packed length and text length, each two
    // bytes high byte first; a two-byte stream gives a 16-byte resource with the four padding
    // bytes of 420.
    Bytes r = {static_cast<std::uint8_t>(bl >> 8), static_cast<std::uint8_t>(bl), 0, 0, 0, 0,
               static_cast<std::uint8_t>(pl >> 8), static_cast<std::uint8_t>(pl),
               static_cast<std::uint8_t>(textLength >> 8), static_cast<std::uint8_t>(textLength)};
    for (std::uint8_t b : packed) r.push_back(b);
    r.resize(r.size() + 4, 0);
    return r;
}

// The plain decoder: one byte at a time, every step checked. The store's decoder must agree
// with it on every input.
std::optional<Bytes> Reference(const Bytes& in, std::size_t textLength) {
    Bytes out;
    std::size_t i = 0;
    while (out.size() < textLength && i < in.size()) {
        const std::uint8_t c = in[i++];
        if (c >= 1 && c <= 8) {
            // The whole run must be present even when textLength stops the output inside it.
            if (in.size() - i < c) return std::nullopt;
            for (int k = 0; k < c && out.size() < textLength; ++k) out.push_back(in[i + k]);
            i += c;
        } else if (c < 0x80) {
            out.push_back(c);
        } else if (c >= 0xC0) {
            out.push_back(' ');
            // The letter is dropped when the space alone reaches textLength.
            if (out.size() < textLength) out.push_back(c ^ 0x80);
        } else {
            if (i >= in.size()) return std::nullopt;
            // Distance is bits 3 to 13 and length the low three bits plus 3: 0x80, 0x18 gives
            // 0x8018, distance 3 and length 3.
            const unsigned v = (c << 8) | in[i++];
            const std::size_t d = (v >> 3) & 0x7FF, n = (v & 7) + 3;
            // Copying one byte at a time lets a distance shorter than the length repeat bytes it
            // has just written.
            if (d == 0 || d > out.size()) return std::nullopt;
            for (std::size_t k = 0; k < n && out.size() < textLength; ++k) out.push_back(out[out.size() - d]);
        }
    }
    // A stream that ends before textLength bytes are made is rejected.
    if (out.size() != textLength) return std::nullopt;
    return out;
}

class ArticleStoreTest : public ::testing::Test {
protected:
    // Unpacks from an exactly sized heap copy, so the sanitizers see any read past the end.
    std::optional<Bytes> Unpack(const Bytes& packed, std::uint32_t textLength, int* status) {
        // make_unique value-initializes the array, so the one byte past the packed data is zero.
        auto copy = std::make_unique<std::uint8_t[]>(packed.size() + 1);
        std::copy(packed.begin(), packed.end(), copy.get());
        int s = 0;
        Document d = UnCompress({copy.get(), static_cast<std::uint32_t>(packed.size()), textLength}, &s);
        // The store shows nothing itself; its caller shows the message the status names.
        if (const auto message = LoadStatusMessage(s)) platform::ShowMessage(platform::kNoWindow, *message);
        // Only a nonzero status is written back, so on success the caller's value stays as it was.
        if (s != 0) *status = s;
        if (!d) return std::nullopt;
        // A decoded document holds exactly textLength bytes followed by a zero byte.
        EXPECT_EQ(d.length, textLength);
        EXPECT_EQ(d.data()[textLength], 0);
        return Bytes(d.data(), d.data() + textLength);
    }
    platform::headless::HeadlessPlatform platform_;
};

TEST_F(ArticleStoreTest, DecodesEveryControlKind) {
    struct Case {
        const char* what;
        Bytes packed;
        std::uint32_t textLength;
        Bytes want;
    };
    // 0x01, 0x85 needs a run because 0x85 alone would start a reference; 'x', 0x80, 0x0F is
    // distance 1 and length 10, giving 11 x's.
    const Case cases[] = {
        {"space pair", {0xC1}, 2, {0x20, 0x41}},
        {"literal run of a high byte", {0x01, 0x85}, 1, {0x85}},
        {"literals, zero included", {0x00, 0x09, 0x7F}, 3, {0x00, 0x09, 0x7F}},
        {"back reference", {'a', 'b', 'c', 0x80, 0x18}, 6, {'a', 'b', 'c', 'a', 'b', 'c'}},
        // distance 1, length 10: the one byte repeats
        {"overlapping reference", {'x', 0x80, 0x0F}, 11, Bytes(11, 'x')},
        {"distance 2 overlap", {'a', 'b', 0x80, 0x14}, 9, {'a', 'b', 'a', 'b', 'a', 'b', 'a', 'b', 'a'}},
        {"cut at textLength in a run", {0x05, 1, 2, 3, 4, 5}, 3, {1, 2, 3}},
        {"cut at textLength in a reference", {'x', 0x80, 0x0F}, 4, Bytes(4, 'x')},
        {"cut between the two bytes of a pair", {'q', 0xC1}, 2, {'q', 0x20}},
        {"leftover packed bytes ignored", {'a', 'b', 'c', 'd'}, 2, {'a', 'b'}},
    };
    for (const auto& c : cases) {
        // -7 is a sentinel to show success does not write the status.
        int status = -7;
        auto got = Unpack(c.packed, c.textLength, &status);
        ASSERT_TRUE(got) << c.what;
        EXPECT_EQ(*got, c.want) << c.what;
        EXPECT_EQ(status, -7) << c.what << ": success leaves the status alone";
    }
    EXPECT_TRUE(platform_.messageBoxes.Log().empty());
}

TEST_F(ArticleStoreTest, RejectsShortAndMalformedDataWithBufferError) {
    struct Case {
        const char* what;
        Bytes packed;
        std::uint32_t textLength;
    };
    const Case cases[] = {
        {"runs out early", {'a', 'b'}, 3},
        {"distance 0", {'a', 'b', 'c', 0x80, 0x00}, 6},
        {"reference before the start", {'a', 0x80, 0x10}, 4},
        {"literal run beyond the data", {0x05, 1, 2}, 5},
        {"reference missing its second byte", {'a', 'b', 0x80}, 5},
    };
    // Each rejection must give LoadBufferError and exactly one message box, the one Unpack shows
    // through LoadStatusMessage.
    for (const auto& c : cases) {
        platform_.messageBoxes.ClearLog();
        int status = 0;
        EXPECT_FALSE(Unpack(c.packed, c.textLength, &status)) << c.what;
        EXPECT_EQ(status, LoadBufferError) << c.what;
        ASSERT_EQ(platform_.messageBoxes.Log().size(), 1u) << c.what;
        EXPECT_EQ(platform_.messageBoxes.Log()[0],
                  "MessageBox owner=0 caption=\"Error\" text=\"UnCompress() buffer error!\" style=0x00 -> 1");
    }
}

TEST_F(ArticleStoreTest, LoadStatuses) {
    // {0xC1, 'b'} with text length 3 unpacks to space, 'A', 'b', as checked at 560.
    const Bytes good = Resource({0xC1, 'b'}, 3);
    platform_.SetResources(*platform::ResourceContainer::Own(
        platform::WriteResourceContainer({
            {{10, 1001}, good},
            {{10, 1002}, {}},
            {{10, 1003}, Resource({'a'}, 1, /*blockLength=*/4)},
            {{10, 1004}, Resource({'a'}, 1, -1, /*packedLength=*/0)},
            {{10, 1005}, Resource({'a'}, 0)},
            {{10, 1006}, Resource({'a'}, 2)},
            {{10, 1007}, {0x00, 0x10, 0}},  // shorter than its own header
            {{10, 1008}, Resource({'a', 'b', 'c'}, 3, -1, /*packedLength=*/200)},
            {{10, 32767}, Resource({'i'}, 1)},
        }),
        nullptr));
    struct Case {
        int number;
        int status;  // 0: loads
    };
    // The table pairs articles 1 to 8 with the resources 1001 to 1008; 1008's packed length of 200
    // runs past its data yet it still loads.
    const Case cases[] = {{1, 0},  {2, LoadUnavailable}, {3, LoadBadHeader}, {4, LoadBadHeader},
                          {5, LoadBadLengths},   {6, LoadBufferError},   {7, LoadBadHeader},
                          {8, 0},  {261, LoadNotFound}, {kIndexArticleNumber, 0}};
    for (const auto& c : cases) {
        int status = 0;
        Document d = LoadArticle(c.number, &status);
        EXPECT_EQ(status, c.status) << "article " << c.number;
        EXPECT_EQ(static_cast<bool>(d), c.status == 0) << "article " << c.number;
        // Only a damaged article has a message of its own, and the store leaves showing it to
        // its caller.
        const auto message = LoadStatusMessage(status);
        EXPECT_EQ(message.has_value(), c.status == LoadBufferError) << "article " << c.number;
    }
    // LoadArticle showed no message for any status, even the buffer error.
    EXPECT_TRUE(platform_.messageBoxes.Log().empty());
    // A null status pointer is accepted.
    Document d = LoadArticle(1, nullptr);
    ASSERT_TRUE(d);
    EXPECT_EQ(Bytes(d.data(), d.data() + 4), (Bytes{' ', 'A', 'b', 0}));
    // Numbers below 1 give nothing and leave the status as it was.
    for (int number : {0, -1, -31767}) {
        int status = 99;
        EXPECT_FALSE(LoadArticle(number, &status));
        EXPECT_EQ(status, 99);
    }
    // No memory for the block.
    platform_.heap.FailAllocationsAfter(0);
    int status = 0;
    EXPECT_FALSE(LoadArticle(1, &status));
    EXPECT_EQ(status, LoadUnavailable);
    platform_.heap.Reset();
}

TEST_F(ArticleStoreTest, CloseReferencesAgreeWithPlainDecoderAtEitherEnd) {
    // One reference of each distance from 1 to 12 and each length, among single literals.
    // Distances below 8 read bytes they write; 8 and 9 reach into the reference's own first
    // word. Before it, one byte short of its distance (malformed), exactly its distance, or
    // far more; after it, 0 to 20 bytes, which move it across the end of the fast path.
    auto letter = [](std::size_t i) { return static_cast<std::uint8_t>(0x21 + i * 37 % 90); };
    for (unsigned distance = 1; distance <= 12; ++distance) {
        for (unsigned length = 3; length <= 10; ++length) {
            for (std::size_t before : {distance - 1, distance, distance + 40u}) {
                for (std::size_t after = 0; after <= 20; ++after) {
                    Bytes packed;
                    for (std::size_t i = 0; i < before; ++i) packed.push_back(letter(i));
                    const unsigned v = 0x8000 | (distance << 3) | (length - 3);
                    packed.push_back(static_cast<std::uint8_t>(v >> 8));
                    packed.push_back(static_cast<std::uint8_t>(v));
                    for (std::size_t i = 0; i < after; ++i) packed.push_back(letter(before + i));
                    // The text length is exactly what the stream makes, so any rejection comes
                    // from the reference itself.
                    const auto textLength = static_cast<std::uint32_t>(before + length + after);
                    const auto want = Reference(packed, textLength);
                    // Only the stream with one byte too few before the reference is malformed.
                    ASSERT_EQ(want.has_value(), before >= distance);
                    int status = 0;
                    const auto got = Unpack(packed, textLength, &status);
                    const auto where = ::testing::Message() << "distance " << distance << " length "
                                                            << length << " before " << before
                                                            << " after " << after;
                    ASSERT_EQ(got.has_value(), want.has_value()) << where;
                    if (got) {
                        EXPECT_EQ(*got, *want) << where;
                    } else {
                        EXPECT_EQ(status, LoadBufferError);
                    }
                }
            }
        }
    }
}

TEST_F(ArticleStoreTest, AgreesWithPlainDecoderOnRandomAndMutatedData) {
    // A fixed seed makes every round the same on each run.
    std::mt19937 rng(1234);
    auto byte = [&] { return static_cast<std::uint8_t>(rng()); };
    // A valid stream to mutate: literals, pairs, runs and references over text-like bytes.
    Bytes valid;
    std::size_t produced = 0;
    while (produced < 3000) {
        const int kind = rng() % 4;
        // The first 20 output bytes are plain letters, so references always have bytes behind
        // them.
        if (kind == 0 || produced < 20) {
            valid.push_back(static_cast<std::uint8_t>('a' + rng() % 27));
            produced += 1;
        } else if (kind == 1) {
            valid.push_back(static_cast<std::uint8_t>(0xC1 + rng() % 27));
            produced += 2;
        } else if (kind == 2) {
            const int n = 1 + rng() % 8;
            valid.push_back(static_cast<std::uint8_t>(n));
            for (int i = 0; i < n; ++i) valid.push_back(byte());
            produced += n;
        } else {
            // produced counts output bytes, so the distance never reaches before the start; 2047
            // is the largest value the 11-bit distance field holds.
            const unsigned d = 1 + rng() % std::min<std::size_t>(produced, 2047), len = rng() % 8;
            const unsigned v = 0x8000 | (d << 3) | len;
            valid.push_back(static_cast<std::uint8_t>(v >> 8));
            valid.push_back(static_cast<std::uint8_t>(v));
            produced += len + 3;
        }
    }
    int agreed = 0;
    for (int round = 0; round < 3000; ++round) {
        Bytes packed;
        // One round in three is random bytes with text lengths up to 200; the others mutate 1 to 4
        // bytes of the valid stream, and one in three of all rounds also truncates it.
        if (round % 3 == 0) {
            packed.resize(rng() % 64);
            for (auto& b : packed) b = byte();
        } else {
            packed = valid;
            for (int m = 1 + rng() % 4; m > 0; --m) packed[rng() % packed.size()] = byte();
            if (round % 3 == 2) packed.resize(rng() % packed.size());
        }
        // Up to 3500 can be more or less than the about 3000 bytes the valid stream makes, so some
        // rounds fail on length and others stop early.
        const std::uint32_t textLength = 1 + rng() % (round % 3 == 0 ? 200 : 3500);
        auto want = Reference(packed, textLength);
        int status = 0;
        auto got = Unpack(packed, textLength, &status);
        ASSERT_EQ(got.has_value(), want.has_value()) << "round " << round;
        if (got) {
            EXPECT_EQ(*got, *want) << "round " << round;
            ++agreed;
        } else {
            EXPECT_EQ(status, LoadBufferError);
        }
    }
    // More than 100 rounds must decode, so the comparison covers output and not only rejections.
    EXPECT_GT(agreed, 100);  // the mutations leave enough valid streams to compare output
}

}  // namespace
}  // namespace vaelo::content
