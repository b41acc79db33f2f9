// Copy and Append to ClipBoard on the largest article of the built-in book: from the command
// to the data on the clipboard, as plain text (letter base 224) and as RTF with its plain text
// beside it (base 1488), on the Qt clipboard (offscreen) and on the headless one; on Qt also
// the copy with a paste target reading both formats back, and an Append after another
// program's text as long as the article. Goal: under 5 ms each. Beside them the RTF writer
// alone (sizing and writing pass) and a memcpy of the same output bytes; goal: the writer
// within 2 × that memcpy.
#include <benchmark/benchmark.h>

#include <QClipboard>
#include <QGuiApplication>
#include <QMimeData>
#include <cstdlib>
#include <cstring>
#include <memory>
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

// The font the reader hands in: a face of the desktop at its default 16 pixels.
const clipboard::RtfFont& ReaderFont() {
    static const clipboard::RtfFont font = clipboard::RtfFontFor(u"Noto Serif Hebrew", 16);
    return font;
}

template <class Board>
void Copy(benchmark::State& state, Board& board, std::int32_t base) {
    Fixture& f = Shared();
    for (auto _ : state) {
        auto r = clipboard::CopyDocument(board, &f.doc, {base, false}, false, ReaderFont());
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
// The copy and what a paste target then reads: the RTF and the UTF-8 text.
void BM_CopyRtfQtAndPaste(benchmark::State& state) {
    App();
    platform::qt::QtClipboard board;
    Fixture& f = Shared();
    for (auto _ : state) {
        auto r = clipboard::CopyDocument(board, &f.doc, {1488, false}, false, ReaderFont());
        if (r != clipboard::CopyResult::Copied) state.SkipWithError("copy failed");
        const QMimeData* pasted = QGuiApplication::clipboard()->mimeData();
        benchmark::DoNotOptimize(pasted->data(QStringLiteral("text/rtf")).size());
        benchmark::DoNotOptimize(pasted->data(QStringLiteral("text/plain;charset=utf-8")).size());
    }
    Counters(state);
}

// Another program's text on the clipboard, the article's own plain text, put back before
// every Append (not timed); the Append keeps it as the document's first part.
void BM_AppendAfterForeignTextQt(benchmark::State& state) {
    App();
    platform::qt::QtClipboard board;
    Fixture& f = Shared();
    const QString foreign = QString::fromStdU16String(f.text);
    for (auto _ : state) {
        state.PauseTiming();
        auto mime = std::make_unique<QMimeData>();
        mime->setText(foreign);
        QGuiApplication::clipboard()->setMimeData(mime.release());
        state.ResumeTiming();
        auto r = clipboard::CopyDocument(board, &f.doc, {1488, false}, true, ReaderFont());
        if (r != clipboard::CopyResult::Copied) state.SkipWithError("append failed");
    }
    Counters(state);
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
BENCHMARK(BM_CopyRtfQtAndPaste)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_AppendAfterForeignTextQt)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_CopyPlainHeadless)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_CopyRtfHeadless)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_RtfWriter)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_MemcpyRtfOutput)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
