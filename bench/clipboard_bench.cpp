// Copy and Append to ClipBoard on the largest article of the built-in book: from the command
// to the data on the clipboard, as plain text (letter base 224) and as RTF (base 1488), on the
// Qt clipboard (offscreen) and on the headless one. Goal: under 5 ms each. Beside them the RTF
// writer alone (sizing and writing pass) and a memcpy of the same output bytes; goal: the
// writer within 2 × that memcpy.
#include <benchmark/benchmark.h>

#include <QGuiApplication>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "clipboard/rtf.h"
#include "clipboard/transfer.h"
#include "content/article_store.h"
#include "platform/headless/headless_clipboard.h"
#include "platform/headless/headless_platform.h"
#include "platform/qt/qt_clipboard.h"
#include "resources/builtin_resources.h"

namespace {

using namespace vaelo;

struct Fixture {
    Fixture() {
        platform.SetResources(*platform::ResourceContainer::View(BuiltinResources(), nullptr));
        for (int n = content::kFirstArticle; n <= content::kLastArticle; ++n) {
            content::Document d = content::LoadArticle(n, nullptr);
            if (d && d.length > doc.length) doc = std::move(d), article = n;
        }
        clipboard::CopyResult result;
        text = clipboard::RenderDocumentText(doc.data(), doc.length, {1488, false}, &result);
        rtfBody.resize(clipboard::WriteRtfBody(text, nullptr) + 1);
        rtfBody.resize(clipboard::WriteRtfBody(text, rtfBody.data()));
    }
    platform::headless::HeadlessPlatform platform;
    content::Document doc;
    int article = 0;
    std::u16string text;                // the plain rendition, base 1488
    std::vector<std::uint8_t> rtfBody;  // its RTF body
};

Fixture& Shared() {
    static Fixture f;
    return f;
}

QGuiApplication& App() {
    if (std::getenv("QT_QPA_PLATFORM") == nullptr) setenv("QT_QPA_PLATFORM", "offscreen", 1);
    static int argc = 1;
    static char name[] = "vaelo-bench";
    static char* argv[] = {name, nullptr};
    static QGuiApplication app(argc, argv);
    return app;
}

void Counters(benchmark::State& state) {
    state.counters["article"] = Shared().article;
    state.counters["doc_bytes"] = Shared().doc.length;
}

template <class Board>
void Copy(benchmark::State& state, Board& board, std::int32_t base) {
    Fixture& f = Shared();
    for (auto _ : state) {
        auto r = clipboard::CopyDocument(board, &f.doc, {base, false}, false);
        if (r != clipboard::CopyResult::Copied) state.SkipWithError("copy failed");
    }
    Counters(state);
}

void BM_CopyPlainQt(benchmark::State& state) {
    App();
    platform::qt::QtClipboard board;
    Copy(state, board, 224);
}
void BM_CopyRtfQt(benchmark::State& state) {
    App();
    platform::qt::QtClipboard board;
    Copy(state, board, 1488);
}
void BM_CopyPlainHeadless(benchmark::State& state) {
    platform::headless::EventLog log;
    platform::headless::HeadlessClipboard board(log);
    Copy(state, board, 224);
}
void BM_CopyRtfHeadless(benchmark::State& state) {
    platform::headless::EventLog log;
    platform::headless::HeadlessClipboard board(log);
    Copy(state, board, 1488);
}

// Both passes, as the copy runs them, into a block of the sizing pass's bound.
void BM_RtfWriter(benchmark::State& state) {
    Fixture& f = Shared();
    std::vector<std::uint8_t> out(clipboard::WriteRtfBody(f.text, nullptr) + 1);
    for (auto _ : state) {
        const std::size_t bound = clipboard::WriteRtfBody(f.text, nullptr);
        benchmark::DoNotOptimize(bound);
        benchmark::DoNotOptimize(clipboard::WriteRtfBody(f.text, out.data()));
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * f.rtfBody.size()));
    Counters(state);
}

// The floor: the same output bytes copied from where they already are.
void BM_MemcpyRtfOutput(benchmark::State& state) {
    Fixture& f = Shared();
    std::vector<std::uint8_t> out(f.rtfBody.size());
    for (auto _ : state) {
        std::memcpy(out.data(), f.rtfBody.data(), f.rtfBody.size());
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * f.rtfBody.size()));
    Counters(state);
}

BENCHMARK(BM_CopyPlainQt)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_CopyRtfQt)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_CopyPlainHeadless)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_CopyRtfHeadless)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_RtfWriter)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_MemcpyRtfOutput)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
