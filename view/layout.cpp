#include "view/layout.h"

#include <algorithm>
#include <climits>

#include "content/paragraphs.h"
#include "platform/types.h"

namespace vaelo::view {
namespace {

using content::Paragraph;

constexpr std::uint8_t kSpace = 0x20;
constexpr std::uint8_t kHyphen = 0x2D;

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
    int n = full;
    int hang = 0;
    if (hangCode != 0) {
        x_ &= 0xFF3F;
        hang = (hangCode + 1) * maxCharWidth_ / 2;
    }
    // Right-to-left records are stored in reverse reading order: lines are filled from a
    // reversed working copy, so the first line holds the first words in reading order.
    const std::uint8_t* work = reversed ? ReversedCopy(para) : doc_ + para.textOffset;
    if (work == nullptr) return ViewResult::OutOfMemory;
    if (x_ >= view_.width) x_ = 0;

    const content::Alignment align = content::AlignmentOf(para.flags);
    int p = 0;
    while (work[p] != 0) {
        // Spaces at the start of a line are not shown.
        while (work[p] == kSpace) {
            ++p;
            --n;
        }
        if (work[p] == 0) break;
        if (!Room()) return ViewResult::OutOfMemory;

        int avail = view_.width - x_;
        int fit = n;
        const int wordStart = p;
        int restStart = p;
        const bool hangLine = hang != 0;
        int lineHang = hang;
        if (hangLine) {
            // The first word in reading order stands alone in the hang column; the line's own
            // text starts after it and the spaces that follow.
            int q = p;
            while (work[q] != 0 && work[q] != kSpace) ++q;
            const int wordEnd = q;
            while (work[q] == kSpace) ++q;
            fit -= q - p;
            restStart = q;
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
        if (!MeasureFit(*view_.surface, letters_, work + p, &avail, &fit))
            return ViewResult::OutOfMemory;

        if (work[p + fit] != 0 && work[p + fit] != kSpace) {
            // The line would end inside a word: go back to the last space or hyphen, but never
            // to the line's first byte; a word with no break in it is split where the fit ends.
            int k = fit - 1;
            while (k >= 1 && work[p + k] != kSpace && work[p + k] != kHyphen) --k;
            if (k >= 1) {
                fit = work[p + k] == kHyphen ? k + 1 : k;
                avail = limit;
                if (!MeasureFit(*view_.surface, letters_, work + p, &avail, &fit))
                    return ViewResult::OutOfMemory;
            }
        }
        if (fit == 0 && !hangLine) {
            // Not even one character fits: the line takes one anyway and overflows, so the
            // layout always moves on and the table stays as long as the text.
            fit = 1;
            avail = INT_MAX / 2;
            if (!MeasureFit(*view_.surface, letters_, work + p, &avail, &fit))
                return ViewResult::OutOfMemory;
            if (fit == 0) {
                fit = 1;
                avail = 0;
            }
        }

        ViewLine& line = view_.lines[i_];
        line.textOffset = static_cast<std::uint16_t>(
            para.textOffset + (reversed ? full - (p + fit) : (hangLine ? wordStart : p)));
        line.length = static_cast<std::uint16_t>(fit);
        line.hang = static_cast<std::uint16_t>(lineHang);
        line.width = static_cast<std::uint16_t>(avail);
        line.height = static_cast<std::uint16_t>(rowHeight_);
        const int t = static_cast<std::uint16_t>(x_ + lineHang);
        int lineX = view_.left + t;
        if (align == content::Alignment::Right) lineX = view_.left + view_.width - t - avail;
        if (align == content::Alignment::Center)
            lineX = view_.left + x_ + (view_.width - t - avail) / 2;
        line.x = static_cast<std::uint16_t>(lineX);
        // Later lines of the record are indented by the hang column as well.
        x_ = static_cast<std::uint16_t>(x_ + hang);

        if (hangLine) {
            fit += restStart - wordStart;
            p = wordStart;
            hang = 0;
        }
        // The record's last line is the one after which only spaces remain, so trailing
        // spaces that did not fit still leave the blank row where it belongs.
        int rest = p + fit;
        while (work[rest] == kSpace) ++rest;
        if (work[rest] == 0) {
            line.flags = para.flags;
            if (para.flags & content::ParaBlankAfter) ++blankRows_;
        } else {
            line.flags = para.flags & 0x7F;
        }
        ++i_;
        p += fit;
        n -= fit;
    }
    return ViewResult::Ok;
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
    const char16_t* s = content::ConvertLetterCode(text, letters.buffer, n, options);
    if (s == nullptr) {
        *count = 0;
        *width = 0;
        return false;
    }
    const int fit = std::clamp(surface.FitCount(s, n, *width), 0, n);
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
