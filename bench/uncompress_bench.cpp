// UnCompress throughput on the largest article of the built-in book, beside the ceiling
// (memcpy of the same size) and a plain byte-at-a-time decoder, the way a straightforward
// port decodes: every output byte checked and stored on its own. The Book passes unpack all
// 260 articles in sequence, as Search Again does: one article decoded again and again trains
// the branch predictor and runs several times faster than inside the whole-book pass.
// The LZ4 pass is the yardstick for the decoder's speed: the same 260 texts, each article
// packed on its own (as the book stores them) with LZ4 HC at level 12 at set-up, unpacked with
// LZ4_decompress_safe in the same order. All Book passes report bytes of text per second.
#include <benchmark/benchmark.h>
#include <lz4.h>
#include <lz4hc.h>

#include <cstring>
#include <stdexcept>
#include <vector>

#include "content/article_store.h"
#include "platform/headless/headless_platform.h"
#include "resources/builtin_resources.h"

namespace {

using namespace vaelo;

struct Sample {
    content::PackedBlock block;
    std::uint16_t article = 0;
};

std::uint16_t BigEndian16(const std::uint8_t* p) { return static_cast<std::uint16_t>((p[0] << 8) | p[1]); }

// The article with the longest text.
Sample Largest(const platform::ResourceContainer& book) {
    Sample best;
    for (int n = content::kFirstArticle; n <= content::kLastArticle; ++n) {
        auto r = book.Find(platform::ResourceType::RawData, static_cast<std::uint16_t>(n + 1000));
        if (!r || r->size() < content::kArticleHeaderSize) continue;
        const std::uint16_t textLength = BigEndian16(r->data() + 8);
        if (textLength > best.block.textLength)
            best = {{r->data() + 10, BigEndian16(r->data() + 6), textLength}, static_cast<std::uint16_t>(n)};
    }
    return best;
}

std::size_t PlainDecode(const std::uint8_t* in, std::size_t inLength, std::uint8_t* out,
                        std::size_t outLength) {
    std::size_t i = 0, o = 0;
    while (i < inLength && o < outLength) {
        unsigned c = in[i++];
        if (c >= 1 && c <= 8) {
            while (c-- > 0 && i < inLength && o < outLength) out[o++] = in[i++];
        } else if (c < 0x80) {
            out[o++] = static_cast<std::uint8_t>(c);
        } else if (c >= 0xC0) {
            out[o++] = ' ';
            if (o < outLength) out[o++] = static_cast<std::uint8_t>(c ^ 0x80);
        } else {
            if (i >= inLength) break;
            const unsigned v = (c << 8) | in[i++];
            const std::size_t d = (v >> 3) & 0x7FF;
            std::size_t n = (v & 7) + 3;
            if (d == 0 || d > o) break;
            while (n-- > 0 && o < outLength) {
                out[o] = out[o - d];
                ++o;
            }
        }
    }
    return o;
}

// Every article's packed block, in article order.
std::vector<content::PackedBlock> AllArticles(const platform::ResourceContainer& book) {
    std::vector<content::PackedBlock> blocks;
    for (int n = content::kFirstArticle; n <= content::kLastArticle; ++n) {
        auto r = book.Find(platform::ResourceType::RawData, static_cast<std::uint16_t>(n + 1000));
        if (!r || r->size() < content::kArticleHeaderSize) continue;
        blocks.push_back({r->data() + 10, BigEndian16(r->data() + 6), BigEndian16(r->data() + 8)});
    }
    return blocks;
}

// One article's text packed by LZ4.
struct Lz4Article {
    std::vector<char> packed;
    int textLength = 0;
};

// Every article's text, unpacked by the store's decoder and packed again by LZ4 HC level 12.
std::vector<Lz4Article> PackWithLz4(const std::vector<content::PackedBlock>& all) {
    std::vector<Lz4Article> articles;
    for (const auto& block : all) {
        content::Document text = content::UnCompress(block, nullptr);
        if (!text) throw std::runtime_error("an article of the built-in book does not unpack");
        Lz4Article a;
        a.textLength = static_cast<int>(text.length);
        a.packed.resize(static_cast<std::size_t>(LZ4_compressBound(a.textLength)));
        const int size =
            LZ4_compress_HC(reinterpret_cast<const char*>(text.data()), a.packed.data(),
                            a.textLength, static_cast<int>(a.packed.size()), 12);
        if (size <= 0) throw std::runtime_error("LZ4_compress_HC failed");
        a.packed.resize(static_cast<std::size_t>(size));
        articles.push_back(std::move(a));
    }
    return articles;
}

struct Fixture {
    Fixture()
        : book(*platform::ResourceContainer::View(BuiltinResources(), nullptr)),
          sample(Largest(book)),
          all(AllArticles(book)),
          lz4(PackWithLz4(all)) {
        for (const auto& b : all) bookBytes += b.textLength;
        for (const auto& b : all) packedBytes += b.sourceLength;
        for (const auto& a : lz4) lz4Bytes += a.packed.size();
    }
    platform::headless::HeadlessPlatform platform;
    platform::ResourceContainer book;
    Sample sample;
    std::vector<content::PackedBlock> all;
    std::vector<Lz4Article> lz4;
    std::size_t bookBytes = 0;
    std::size_t packedBytes = 0;
    std::size_t lz4Bytes = 0;
};

Fixture& Shared() {
    static Fixture f;
    return f;
}

void Report(benchmark::State& state, std::size_t bytes) {
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * bytes));
    state.counters["article"] = Shared().sample.article;
    state.counters["text_bytes"] = static_cast<double>(bytes);
}

void BM_UnCompress(benchmark::State& state) {
    const auto& s = Shared().sample;
    for (auto _ : state) {
        content::Document d = content::UnCompress(s.block, nullptr);
        benchmark::DoNotOptimize(d.block.get());
    }
    Report(state, s.block.textLength);
}

void BM_PlainDecoder(benchmark::State& state) {
    const auto& s = Shared().sample;
    std::vector<std::uint8_t> out(s.block.textLength + 2);
    for (auto _ : state) {
        benchmark::DoNotOptimize(PlainDecode(s.block.source, s.block.sourceLength, out.data(), s.block.textLength));
        benchmark::ClobberMemory();
    }
    Report(state, s.block.textLength);
}

void BM_Memcpy(benchmark::State& state) {
    const auto& s = Shared().sample;
    std::vector<std::uint8_t> from(s.block.textLength, 'a'), to(s.block.textLength);
    for (auto _ : state) {
        std::memcpy(to.data(), from.data(), from.size());
        benchmark::ClobberMemory();
    }
    Report(state, s.block.textLength);
}

void ReportBook(benchmark::State& state) {
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * Shared().bookBytes));
    state.counters["articles"] = static_cast<double>(Shared().all.size());
    state.counters["text_bytes"] = static_cast<double>(Shared().bookBytes);
}

void BM_UnCompressBook(benchmark::State& state) {
    for (auto _ : state) {
        for (const auto& block : Shared().all) {
            content::Document d = content::UnCompress(block, nullptr);
            benchmark::DoNotOptimize(d.block.get());
        }
    }
    ReportBook(state);
    state.counters["packed_bytes"] = static_cast<double>(Shared().packedBytes);
}

// The yardstick: LZ4's safe decoder over the same texts. It writes into one buffer the size of
// the longest article, where UnCompress allocates each article's block.
void BM_Lz4Book(benchmark::State& state) {
    const auto& articles = Shared().lz4;
    std::vector<char> out(65536);
    for (auto _ : state) {
        for (const auto& a : articles) {
            const int n =
                LZ4_decompress_safe(a.packed.data(), out.data(), static_cast<int>(a.packed.size()),
                                    static_cast<int>(out.size()));
            if (n != a.textLength) state.SkipWithError("LZ4_decompress_safe gave another length");
            benchmark::ClobberMemory();
        }
    }
    ReportBook(state);
    state.counters["packed_bytes"] = static_cast<double>(Shared().lz4Bytes);
}

void BM_PlainDecoderBook(benchmark::State& state) {
    std::vector<std::uint8_t> out(65536 + 2);
    for (auto _ : state) {
        for (const auto& block : Shared().all) {
            benchmark::DoNotOptimize(PlainDecode(block.source, block.sourceLength, out.data(), block.textLength));
            benchmark::ClobberMemory();
        }
    }
    ReportBook(state);
}

BENCHMARK(BM_UnCompress);
BENCHMARK(BM_PlainDecoder);
BENCHMARK(BM_Memcpy);
BENCHMARK(BM_UnCompressBook)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PlainDecoderBook)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Lz4Book)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
