#include "view/layout.h"

#include <algorithm>
#include <climits>
#include <optional>

#include "content/ltr_runs.h"
#include "content/paragraphs.h"
#include "platform/types.h"

namespace vaelo::view {
namespace {

using content::Paragraph;

constexpr std::uint8_t kSpace = 0x20;
constexpr std::uint8_t kHyphen = 0x2D;

// A Hebrew letter of the letter code.
bool IsLetter(std::uint8_t b) { return b >= 0x61 && b <= 0x7B; }

// A letter of a left-to-right run: a Latin capital or a digit.
bool IsStrong(std::uint8_t b) { return (b >= 'A' && b <= 'Z') || (b >= '0' && b <= '9'); }

// Where a part of a left-to-right run of `left` stored bytes ends when `fit` of them fit: the
// last cut at or before `fit` that leaves a letter or digit on both sides (a cut at spaces
// before one between two characters), else the first such cut after `fit`, else `left`.
int PartCut(const std::uint8_t* part, int left, int fit) {
    auto nextStrong = [&](int k) {
        while (k < left && part[k] == kSpace) ++k;
        return k < left && IsStrong(part[k]) ? k : -1;
    };
    int between = -1;
    for (int k = fit; k >= 1; --k) {
        if (!IsStrong(part[k - 1])) continue;
        const int after = nextStrong(k);
        if (after < 0) continue;
        if (after > k) return k;
        if (between < 0) between = k;
    }
    if (between > 0) return between;
    for (int k = fit + 1; k < left; ++k)
        if (IsStrong(part[k - 1]) && nextStrong(k) >= 0) return k;
    return left;
}

// The width of n bytes of text as drawn, over the stored order like MeasureFit; 0 when the
// conversion has no memory.
int MeasureWidth(platform::Surface& surface, const Letters& letters, const std::uint8_t* text,
                 int n) {
    if (n <= 0) return 0;
    content::LetterOptions options = letters.options;
    options.reverse = false;
    const char16_t* s = content::ConvertLetterCode(text, letters.buffer, n, options);
    return s ? surface.TextExtent(s, n).cx : 0;
}

// One layout run over a document. Counts are written to the view only when the run ends.
class LayoutRun {
  public:
    LayoutRun(TextView& view, const std::uint8_t* doc, std::uint32_t length)
        : view_(view), doc_(doc), length_(length), letters_(ViewLetters(view)) {}

    ViewResult Run();

  private:
    void Select(std::uint8_t style);
    ViewResult RuleLine(const Paragraph& para);
    ViewResult TextLines(const Paragraph& para, int hangCode);
    // Lays out the working-copy range [first, last) of a left-to-right run too wide for a line.
    ViewResult SplitRun(int first, int last, int limit, int lineHang, int hangWord, int hang);
    // Records the next line: the working-copy bytes [from, from + count), `width` pixels wide;
    // hangWord is the working-copy start of a hanging first line's word, else -1.
    void Emit(int from, int count, int width, int lineHang, int hangWord, bool last);
    // One character on a line that has no room for it.
    bool FitOne(const std::uint8_t* text, int* avail, int* fit);
    // The run a line ending before working-copy byte `end` would cut, or null.
    std::optional<content::LeftToRightRun> RunCutAt(int end) {
        // A record stored in reading order reads right whatever its cuts.
        if (!record_.reversed) return std::nullopt;
        // A run holds no Hebrew letter, and most line ends stand beside one: settled here,
        // without a look at the stretch.
        const std::uint8_t* w = record_.work;
        if (end <= 0 || IsLetter(w[end - 1]) || IsLetter(w[end])) return std::nullopt;
        return runFinder_.RunAcross(record_.stored, record_.full, end);
    }
    // Whether a line may end before working-copy byte `end` as it is: at the text's end, or at
    // a space outside every run.
    bool EndsWell(int end);
    bool OnlySpacesFrom(int at) const;
    const std::uint8_t* ReversedCopy(const Paragraph& para);
    bool Room();
    // Out of memory: the table ends after the lines made so far.
    ViewResult Stop() {
        view_.lines[i_] = ViewLine{};
        return ViewResult::OutOfMemory;
    }

    TextView& view_;
    const std::uint8_t* doc_;
    std::uint32_t length_;
    Letters letters_;
    StyleSelection fonts_{view_};  // puts the font found current back when the run ends
    int rowHeight_ = 0;
    int maxCharWidth_ = 0;
    std::uint8_t style_ = content::ParaSizeNormal;
    std::uint16_t x_ = 0;  // the running indent, kept from record to record
    std::uint16_t i_ = 0;  // next line entry
    int blankRows_ = 0;
    platform::HeapBytes scratch_;  // working copies of reversed texts; only grows
    std::size_t scratchSize_ = 0;
    // Its storage outlives the run: a layout allocates nothing for it once a stretch as long
    // has been seen. The reader lays out on one thread only.
    static inline thread_local content::LeftToRightRunFinder runFinder_;
    // The text record being laid out.
    struct Record {
        const Paragraph* para = nullptr;
        const std::uint8_t* work = nullptr;    // the working text, in reading order of words
        const std::uint8_t* stored = nullptr;  // the record's text as stored
        int full = 0;
        bool reversed = false;
        content::Alignment align = content::Alignment::Right;
    };
    Record record_;
};

void LayoutRun::Select(std::uint8_t style) {
    fonts_.Select(style);
    const platform::TextMetrics metrics = view_.surface->GetTextMetrics();
    rowHeight_ = metrics.height;
    maxCharWidth_ = metrics.maxCharWidth;
}

bool LayoutRun::Room() { return i_ < view_.lineCapacity || GrowLines(view_, i_) == ViewResult::Ok; }

ViewResult LayoutRun::Run() {
    Select(content::ParaSizeNormal);
    std::uint8_t previousIndent = 0;
    for (auto para = content::Paragraphs(doc_, length_).begin(); para; ++para) {
        const std::uint8_t a = para->indent;
        int hangCode = content::HangCode(a);
        if (para->IsRule()) {
            // A rule leaves the running indent and the indent it was taken from alone: a
            // continuation record after a rule goes on with the hanging layout of the text
            // before the rule, not with the rule's length byte.
            if (a == 0) {
                // No line; the rule's text is taken as empty.
                para.ContinueAt(std::min<std::uint32_t>(para->offset + 3u, length_));
                continue;
            }
            if (RuleLine(*para) != ViewResult::Ok) return Stop();
            continue;
        }
        if (content::IsContinuation(*para, doc_, i_ > 0)) {
            if ((a ^ previousIndent) & 0x3F)
                x_ = static_cast<std::uint16_t>(x_ + content::IndentWidth(a) -
                                                content::IndentWidth(previousIndent));
            hangCode = 0;
        } else {
            x_ = a;
        }
        previousIndent = a;
        if (TextLines(*para, hangCode) != ViewResult::Ok) return Stop();
    }

    auto* lines = view_.lines.get();
    lines[i_] = ViewLine{};
    int rows = i_ + blankRows_;
    // The document's final line is followed by no blank row.
    if (i_ > 0 && HasBlankAfter(lines[i_ - 1])) {
        --rows;
        lines[i_ - 1].flags &= static_cast<std::uint8_t>(~content::ParaBlankAfter);
    }
    view_.lineCount = i_;
    view_.rowCount = static_cast<std::uint16_t>(rows);
    return ViewResult::Ok;
}

ViewResult LayoutRun::RuleLine(const Paragraph& para) {
    if (!Room()) return ViewResult::OutOfMemory;
    const int length = content::RulePixels(para.indent, view_.width);
    ViewLine& line = view_.lines[i_];
    line = ViewLine{};
    line.textOffset = para.textOffset;
    line.width = static_cast<std::uint16_t>(length);
    line.height = static_cast<std::uint16_t>(rowHeight_);
    line.flags = para.flags;
    int x = view_.left;
    switch (content::AlignmentOf(para.flags)) {
        case content::Alignment::Right:
            x = view_.left + view_.width - length;
            break;
        case content::Alignment::Center:
            x = view_.left + (view_.width - length) / 2;
            break;
        case content::Alignment::Left:
            break;
    }
    line.x = static_cast<std::uint16_t>(x);
    ++i_;
    if (para.flags & content::ParaBlankAfter) ++blankRows_;
    return ViewResult::Ok;
}

const std::uint8_t* LayoutRun::ReversedCopy(const Paragraph& para) {
    const std::size_t need = std::size_t{para.textLength} + 1;
    if (scratchSize_ < need) {
        scratch_ = platform::HeapAllocArray<std::uint8_t>(need);
        scratchSize_ = scratch_ ? need : 0;
        if (!scratch_) return nullptr;
    }
    const std::uint8_t* text = doc_ + para.textOffset;
    std::reverse_copy(text, text + para.textLength, scratch_.get());
    scratch_[para.textLength] = 0;
    return scratch_.get();
}

ViewResult LayoutRun::TextLines(const Paragraph& para, int hangCode) {
    if (content::StyleKey(para.flags ^ style_) != 0) Select(para.flags);
    style_ = para.flags;

    const bool reversed = (para.flags & content::ParaReversed) != 0;
    const int full = para.textLength;
    int hang = 0;
    if (hangCode != 0) {
        x_ &= 0xFF3F;
        hang = (hangCode + 1) * maxCharWidth_ / 2;
    }
    // Right-to-left records are stored in reverse reading order: lines are filled from a
    // reversed working copy, so the first line holds the first words in reading order.
    const std::uint8_t* work = reversed ? ReversedCopy(para) : doc_ + para.textOffset;
    if (work == nullptr) return ViewResult::OutOfMemory;
    // Their numbers and Latin phrases read left to right, so the working copy holds each of
    // them turned around: a line end inside one would put the run's reading-order end on the
    // first line and its start on the next ("1956-" above "1784"). Lines end outside them.
    record_ = Record{&para, work,     doc_ + para.textOffset,
                     full,  reversed, content::AlignmentOf(para.flags)};
    if (x_ >= view_.width) x_ = 0;

    int p = 0;
    while (work[p] != 0) {
        // Spaces at the start of a line are not shown.
        while (work[p] == kSpace) ++p;
        if (work[p] == 0) break;
        if (!Room()) return ViewResult::OutOfMemory;

        int avail = view_.width - x_;
        const int wordStart = p;
        const bool hangLine = hang != 0;
        int lineHang = hang;
        if (hangLine) {
            // The first word in reading order stands alone in the hang column; the line's own
            // text starts after it and the spaces that follow.
            int q = p;
            while (work[q] != 0 && work[q] != kSpace) ++q;
            const int wordEnd = q;
            while (work[q] == kSpace) ++q;
            // A word wider than its column widens the column for this line (up to the room
            // the line has): a cut would keep only the word's first stored bytes, which in a
            // reversed record are the end of the word as it is read. Later lines keep the
            // column's own width.
            const int wordWidth = MeasureWidth(*view_.surface, letters_, work + p, wordEnd - p);
            lineHang = std::clamp(wordWidth, hang, std::max(view_.width - x_, hang));
            avail = std::max(avail - lineHang, 0);
            p = q;
        }
        const int limit = avail;
        int fit = full - p;
        if (!MeasureFit(*view_.surface, letters_, work + p, &avail, &fit))
            return ViewResult::OutOfMemory;

        bool endChecked = true;  // whether the line's end is known to cut no run
        if (!EndsWell(p + fit)) {
            // The line would end inside a word or a left-to-right run: go back to the last space
            // or hyphen outside every run, but never to the line's first byte; a word with no
            // such break in it is split where the fit ends.
            int end = -1;
            for (int k = fit - 1; k >= 1 && end < 0; --k) {
                const std::uint8_t b = work[p + k];
                if (b != kSpace && b != kHyphen) continue;
                const int at = b == kHyphen ? p + k + 1 : p + k;  // a hyphen stays on the line
                if (!RunCutAt(at)) end = at;
            }
            if (end >= 0) {
                fit = end - p;
                avail = limit;
                if (!MeasureFit(*view_.surface, letters_, work + p, &avail, &fit))
                    return ViewResult::OutOfMemory;
            } else {
                endChecked = false;
            }
        }
        if (fit == 0 && !hangLine) {
            // Not even one character fits: the line takes one anyway and overflows, so the
            // layout always moves on and the table stays as long as the text.
            if (!FitOne(work + p, &avail, &fit)) return ViewResult::OutOfMemory;
            endChecked = false;
        }
        if (const auto run = endChecked ? std::nullopt : RunCutAt(p + fit)) {
            if (run->first > p) {
                // A word split at the fit: it is split before the run instead, and the run
                // starts the next line whole.
                fit = run->first - p;
                avail = limit;
                if (!MeasureFit(*view_.surface, letters_, work + p, &avail, &fit))
                    return ViewResult::OutOfMemory;
            } else {
                // The run starts the line and is wider than it.
                const ViewResult split =
                    SplitRun(p, run->last, limit, lineHang, hangLine ? wordStart : -1, hang);
                if (split != ViewResult::Ok) return split;
                hang = 0;
                p = run->last;
                continue;
            }
        }
        Emit(p, fit, avail, lineHang, hangLine ? wordStart : -1, OnlySpacesFrom(p + fit));
        // Later lines of the record are indented by the hang column as well.
        x_ = static_cast<std::uint16_t>(x_ + hang);
        hang = 0;
        p += fit;
    }
    return ViewResult::Ok;
}

bool LayoutRun::FitOne(const std::uint8_t* text, int* avail, int* fit) {
    *fit = 1;
    *avail = INT_MAX / 2;
    if (!MeasureFit(*view_.surface, letters_, text, avail, fit)) return false;
    if (*fit == 0) {
        *fit = 1;
        *avail = 0;
    }
    return true;
}

bool LayoutRun::EndsWell(int end) {
    const std::uint8_t b = record_.work[end];
    return b == 0 || (b == kSpace && !RunCutAt(end));
}

bool LayoutRun::OnlySpacesFrom(int at) const {
    while (record_.work[at] == kSpace) ++at;
    return record_.work[at] == 0;
}

ViewResult LayoutRun::SplitRun(int first, int last, int limit, int lineHang, int hangWord,
                               int hang) {
    // A left-to-right run wider than a whole line. Its stored bytes are in reading order, so
    // its parts are cut from its stored start: the first line takes the leading stored bytes
    // that fit (at the run's end in the working copy), the next line the bytes after them, and
    // so on. Each part is a contiguous stored range, as a line must be, and the run's lines
    // hold nothing else; the text after the run starts a new line.
    const int full = record_.full;
    int end = last;  // the working-copy end of what is left of the run
    bool firstLine = true;
    while (end > first) {
        if (!firstLine && !Room()) return ViewResult::OutOfMemory;
        const std::uint8_t* part = record_.stored + (full - end);
        const int left = end - first;
        int avail = firstLine ? limit : view_.width - x_;
        const int room = avail;
        int count = left;
        if (!MeasureFit(*view_.surface, letters_, part, &avail, &count))
            return ViewResult::OutOfMemory;
        const bool wordOnly = count == 0 && firstLine && hangWord >= 0;
        if (!wordOnly && count < left) {
            // A part must begin and end with a letter or a digit: a sign, separator or bracket
            // at the edge of a line goes to the line's other side when a reader reads it
            // ("1784-" reads as "-1784"). Best a cut at spaces, else between two letters or
            // digits; a line too narrow for any such cut takes the part up to the first one
            // and overflows, as a character too wide for its line does.
            const int cut = PartCut(part, left, std::max(count, 1));
            if (cut != count) {
                count = cut;
                avail = cut > 0 ? std::max(room, 0) : 0;
                if (!MeasureFit(*view_.surface, letters_, part, &avail, &count))
                    return ViewResult::OutOfMemory;
                if (count < cut) {
                    count = cut;
                    avail = MeasureWidth(*view_.surface, letters_, part, cut);
                }
            }
        }
        // A hang line with no room beside its word keeps only the word.
        int next = end - count;
        // The spaces after the part in reading order belong to no line.
        while (next > first && record_.work[next - 1] == kSpace) --next;
        Emit(end - count, count, avail, firstLine ? lineHang : 0, firstLine ? hangWord : -1,
             next == first && OnlySpacesFrom(last));
        if (firstLine) x_ = static_cast<std::uint16_t>(x_ + hang);
        firstLine = false;
        end = next;
    }
    return ViewResult::Ok;
}

void LayoutRun::Emit(int from, int count, int width, int lineHang, int hangWord, bool last) {
    const Paragraph& para = *record_.para;
    ViewLine& line = view_.lines[i_];
    // A reversed record's line shows the stored bytes of its working-copy range; a hanging
    // first line of any other record starts at its hang word.
    const int start =
        record_.reversed ? record_.full - (from + count) : (hangWord >= 0 ? hangWord : from);
    line.textOffset = static_cast<std::uint16_t>(para.textOffset + start);
    line.length = static_cast<std::uint16_t>(count);
    line.hang = static_cast<std::uint16_t>(lineHang);
    line.width = static_cast<std::uint16_t>(width);
    line.height = static_cast<std::uint16_t>(rowHeight_);
    const int t = static_cast<std::uint16_t>(x_ + lineHang);
    int lineX = view_.left + t;
    if (record_.align == content::Alignment::Right) lineX = view_.left + view_.width - t - width;
    if (record_.align == content::Alignment::Center)
        lineX = view_.left + x_ + (view_.width - t - width) / 2;
    line.x = static_cast<std::uint16_t>(lineX);
    // The record's last line is the one after which only spaces remain, so trailing spaces
    // that did not fit still leave the blank row where it belongs.
    if (last) {
        line.flags = para.flags;
        if (para.flags & content::ParaBlankAfter) ++blankRows_;
    } else {
        line.flags = para.flags & 0x7F;
    }
    ++i_;
}

}  // namespace

bool MeasureFit(platform::Surface& surface, const Letters& letters, const std::uint8_t* text,
                int* width, int* count) {
    const int n = *count;
    if (n <= 0) {
        *count = 0;
        *width = 0;
        return true;
    }
    content::LetterOptions options = letters.options;
    options.reverse = false;  // widths and fit counts are taken over the stored order
    // A line takes the start of what is left of its paragraph: converting all of the rest for
    // every line made a long paragraph's layout grow with its square. A fit is a prefix, so a
    // piece that does not all fit has the answer; one that does is doubled.
    constexpr int kFirstPiece = 256;
    int piece = std::min(n, kFirstPiece);
    const char16_t* s = nullptr;
    int fit = 0;
    for (;;) {
        s = content::ConvertLetterCode(text, letters.buffer, piece, options);
        if (s == nullptr) {
            *count = 0;
            *width = 0;
            return false;
        }
        fit = std::clamp(surface.FitCount(s, piece, *width), 0, piece);
        if (fit < piece || piece == n) break;
        piece = n - piece > piece ? piece * 2 : n;
    }
    *count = fit;
    *width = fit > 0 ? surface.TextExtent(s, fit).cx : 0;
    return true;
}

int ComputeMaxTopRow(TextView* view) {
    if (view == nullptr || !view->lines || view->rowCount == 0 || view->lineCount == 0) return -1;
    int remaining = static_cast<std::int16_t>(view->height);
    int rows = 0;
    for (int j = view->lineCount - 1; j >= 0; --j) {
        const ViewLine& line = view->lines[j];
        if (remaining < line.height) break;
        remaining -= line.height;
        ++rows;
        if (HasBlankAfter(line)) {
            remaining -= line.height;
            ++rows;
        }
    }
    // The blank row of the last line counted did not fit.
    if (remaining < 0) --rows;
    view->maxTopRow = static_cast<std::uint16_t>(view->rowCount - rows);
    return view->maxTopRow;
}

namespace {

void ClearTable(TextView& view) {
    if (view.lines) view.lines[0] = ViewLine{};
    view.lineCount = 0;
    view.rowCount = 0;
    view.maxTopRow = 0;
}

// Lays out `doc` in the view; the caller decides what becomes of the document.
ViewResult Layout(TextView& view, const std::uint8_t* doc, std::uint32_t length) {
    if (EnsureLines(view) != ViewResult::Ok) return ViewResult::OutOfMemory;
    LayoutRun run(view, doc, length);
    return run.Run();
}

// What every layout checks first: a view, and a document that can be shown at all.
ViewResult Refuse(TextView* view, const content::Document& document) {
    if (view == nullptr) return ViewResult::Missing;
    view->markStart = view->markEnd = 0;
    view->rowCount = view->maxTopRow = 0;
    if (!document) return ViewResult::NothingToDo;
    const std::uint8_t* doc = document.data();
    auto first = content::ReadParagraph(doc, document.length, 0);
    if (!first || (!first->IsRule() && doc[first->textOffset] == 0))
        return ViewResult::EmptyDocument;
    return ViewResult::Ok;
}

}  // namespace

ViewResult LayoutDocument(TextView* view, content::Document document, bool adopt) {
    const ViewResult refused = Refuse(view, document);
    if (refused == ViewResult::NothingToDo && adopt) view->document = {};
    if (refused != ViewResult::Ok) return refused;
    view->selection = {};  // its positions belong to the document that goes
    if (adopt) view->document = {};
    const ViewResult laid = Layout(*view, document.data(), document.length);
    if (laid != ViewResult::Ok) {
        // The partial table describes a document the view does not keep: drop it with the
        // document, so nothing is ever drawn from one document through another's lines.
        view->document = {};
        ClearTable(*view);
        return laid;
    }
    view->document = std::move(document);
    ComputeMaxTopRow(view);
    return ViewResult::Ok;
}

ViewResult LayoutOwnDocument(TextView* view) {
    if (view == nullptr) return ViewResult::Missing;
    const ViewResult refused = Refuse(view, view->document);
    if (refused != ViewResult::Ok) return refused;
    const ViewResult laid = Layout(*view, view->document.data(), view->document.length);
    if (laid != ViewResult::Ok) {
        // Show what was laid out before memory ran out: the lines made so far, counted.
        view->lineCount = 0;
        int rows = 0;
        for (; !IsTableEnd(view->lines[view->lineCount]); ++view->lineCount)
            rows += HasBlankAfter(view->lines[view->lineCount]) ? 2 : 1;
        view->rowCount = static_cast<std::uint16_t>(rows);
        ComputeMaxTopRow(view);
        return laid;
    }
    ComputeMaxTopRow(view);
    return ViewResult::Ok;
}

}  // namespace vaelo::view
