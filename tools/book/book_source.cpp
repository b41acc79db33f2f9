/*
 * Translates between the text source of articles and the index and their stored bytes in both
 * directions, and describes and checks stored bytes. SplitLines breaks a source into records of
 * head words plus the text after the first '|'. CompileArticle turns each record's words, through
 * ParseHead and FlagsOf, into a flags byte, an indent byte, the encoded text and a zero.
 * CompileIndex writes a low-byte-first key, flags, level, title and zero for each entry, then a
 * zeroed end record. ArticleSource and IndexSource walk stored bytes strictly and rebuild the
 * words with HeadWords, KindWord and IndexFlagWords. The Describe and Problems functions walk the
 * bytes as the reader does, for dumps and book checks.
 */
#include "tools/book/book_source.h"

#include <algorithm>
#include <cstdio>
#include <sstream>
#include <vector>

#include "content/article_store.h"
#include "content/document.h"
#include "content/paragraphs.h"
#include "index/index_format.h"

namespace vaelo::booktool {
namespace {

using namespace vaelo::content;

using index::kBookmarkGroupKey;
using index::kKeyGroup;
using index::kKeyLink;
using index::kKeyNumber;
// Size of the all-zero end record CompileIndex appends after the last entry, and the exact tail
// WalkIndex requires.
constexpr std::size_t kIndexEndRecord = index::kEndRecordSize;

// Uppercase hex, zero-padded to the given width: Hex(255, 4) gives "00FF".
std::string Hex(unsigned v, int digits) {
    char s[12];
    std::snprintf(s, sizeof s, "%0*X", digits, v);
    return s;
}

// One line of a source file, split at its first '|' into the head words and the text.
struct Line {
    // The 1-based line of the file, used in error messages.
    int number = 0;
    std::vector<std::string> words;
    // Tells a line with nothing after '|' apart from a line with no '|' at all. Only the first
    // case has text.
    bool hasBar = false;
    std::u32string text;
};

// The lines that hold records: blank lines and '#' comments are skipped.
bool SplitLines(std::string_view source, const std::string& file, std::vector<Line>& lines,
                std::string* error) {
    // Skipped blank and comment lines still count, so error line numbers match the file.
    int number = 0;
    std::size_t start = 0;
    while (start < source.size()) {
        std::size_t end = source.find('\n', start);
        if (end == std::string_view::npos) end = source.size();
        std::string_view raw = source.substr(start, end - start);
        start = end + 1;
        ++number;
        // A CRLF line ending loses its '\r' before anything else is read.
        if (!raw.empty() && raw.back() == '\r') raw.remove_suffix(1);
        const std::size_t first = raw.find_first_not_of(' ');
        // A line of only spaces, or one whose first non-space character is '#', is skipped. A '#'
        // later in a line is an ordinary word.
        if (first == std::string_view::npos || raw[first] == '#') continue;
        Line line;
        line.number = number;
        const std::size_t bar = raw.find('|');
        // Without a '|', substr(0, npos) takes the whole line as head words.
        std::string_view head = raw.substr(0, bar);
        std::istringstream words{std::string(head)};
        for (std::string w; words >> w;) line.words.push_back(w);
        if (bar != std::string_view::npos) {
            line.hasBar = true;
            std::string_view text = raw.substr(bar + 1);
            // Exactly one space after the bar is dropped, so "| text" and "|text" give the same
            // text. A second space is kept as part of the text.
            if (!text.empty() && text.front() == ' ') text.remove_prefix(1);
            std::size_t bad = 0;
            auto decoded = DecodeUtf8(text, &bad);
            if (!decoded) {
                if (error)
                    *error = file + ":" + std::to_string(number) +
                             ": the text is not valid UTF-8 (byte " +
                             std::to_string(bar + 2 + bad) + ")";
                return false;
            }
            line.text = std::move(*decoded);
        }
        lines.push_back(std::move(line));
    }
    return true;
}

// Accepts digits only, at most six, so "+1", "-1" and "1.0" are refused. Six digits cap the value
// at 999999, well inside int range.
bool ParseNumber(const std::string& s, int low, int high, int& out) {
    if (s.empty() || s.size() > 6) return false;
    int v = 0;
    for (char c : s) {
        if (c < '0' || c > '9') return false;
        v = v * 10 + (c - '0');
    }
    if (v < low || v > high) return false;
    out = v;
    return true;
}

// The head words of an article line, as flags and indent.
struct Head {
    bool rule = false;
    int ruleLength = 0;
    // -1 means no size word was given. 0 means "nosize". Otherwise it holds the size bits ORed
    // together.
    int size = -1;  // -1: no size word, normal
    bool bold = false, ltr = false, blank = false, cont = false, visual = false;
    int align = -1;  // -1: no alignment word, right
    int indent = 0, hang = 0;
    int title = 0;
};

bool ParseHead(const Line& line, Head& h, std::string& why) {
    const auto& w = line.words;
    std::size_t i = 0;
    if (!w.empty() && w[0] == "rule") {
        h.rule = true;
        // A rule's second word must be its length. The words after it are parsed as attributes
        // from index 2.
        if (w.size() < 2) return why = "a rule needs its length: 0, 1px..160px or 2%..190%", false;
        const std::string& len = w[1];
        int v = 0;
        if (len == "0") {
            h.ruleLength = 0;
        } else if (len.size() > 2 && len.substr(len.size() - 2) == "px" &&
                   ParseNumber(len.substr(0, len.size() - 2), 1, 160, v)) {
            h.ruleLength = v;
        } else if (len.size() > 1 && len.back() == '%' &&
                   ParseNumber(len.substr(0, len.size() - 1), 2, 190, v) && v % 2 == 0) {
            // Percent lengths share the same byte as pixel lengths by sitting above 160: 2% gives
            // 161, 50% gives 185 and 190% gives 255. Odd percentages are refused because they
            // cannot be halved.
            h.ruleLength = 160 + v / 2;
        } else {
            return why = "rule length '" + len + "': use 0, 1px..160px or an even 2%..190%", false;
        }
        i = 2;
    }
    for (; i < w.size(); ++i) {
        const std::string& t = w[i];
        // Shared check for words that only text records may carry. On a rule it sets why and
        // returns false.
        auto textOnly = [&]() {
            if (h.rule) why = "'" + t + "' does not apply to a rule";
            return !h.rule;
        };
        auto setAlign = [&](int a) {
            // A second alignment word is refused even when it repeats the first.
            if (h.align >= 0) return why = "two alignments", false;
            h.align = a;
            return true;
        };
        if (t == "title1" || t == "title2") {
            if (!textOnly()) return false;
            if (h.title) return why = "two title words", false;
            h.title = t == "title1" ? 1 : 2;
        } else if (t == "normal" || t == "small" || t == "large" || t == "nosize") {
            if (!textOnly()) return false;
            const int bit = t == "normal" ? ParaSizeNormal : t == "small" ? ParaSizeSmall
                            : t == "large" ? ParaSizeLarge : 0;
            // "nosize" is refused after any size word, and any size word is refused after
            // "nosize". Otherwise size words combine: "small large" gives ParaSizeSmall |
            // ParaSizeLarge.
            if ((t == "nosize" && h.size > 0) || (h.size == 0)) return why = "nosize stands alone", false;
            h.size = (h.size < 0 ? 0 : h.size) | bit;
        } else if (t == "bold") {
            h.bold = true;
        } else if (t == "ltr") {
            h.ltr = true;
        } else if (t == "blank") {
            h.blank = true;
        } else if (t == "right") {
            if (!setAlign(ParaAlignRight)) return false;
        } else if (t == "center") {
            if (!setAlign(ParaAlignCenter)) return false;
        } else if (t == "left") {
            if (!setAlign(0)) return false;
        } else if (t == "left60") {
            if (!setAlign(ParaAlignMask)) return false;
        } else if (t == "cont") {
            if (!textOnly()) return false;
            h.cont = true;
        } else if (t == "visual") {
            if (!textOnly()) return false;
            h.visual = true;
        } else if (t.rfind("indent=", 0) == 0) {
            if (!textOnly()) return false;
            if (!ParseNumber(t.substr(7), 0, 63, h.indent)) return why = "indent=N takes 0 to 63", false;
        } else if (t.rfind("hang=", 0) == 0) {
            if (!textOnly()) return false;
            if (!ParseNumber(t.substr(5), 0, 3, h.hang)) return why = "hang=N takes 0 to 3", false;
        } else {
            return why = "unknown attribute '" + t + "'", false;
        }
    }
    // A title word fixes the whole flags byte in FlagsOf, so a size, bold, ltr, blank or alignment
    // word next to it is refused rather than silently ignored.
    if (h.title && (h.size >= 0 || h.bold || h.ltr || h.blank || h.align >= 0))
        return why = "title1 and title2 set every flag themselves", false;
    // All three size words together give the ParaRule value, so "normal small large" on a text
    // line is refused.
    if (h.size == ParaRule) return why = "normal, small and large together would make a rule", false;
    // "cont" requires a hang code, because ArticleSource and DescribeArticle recognise the leading
    // space only when the hang code is nonzero.
    if (h.cont && h.hang == 0) return why = "cont continues a hanging record: it needs hang=1..3", false;
    if (h.visual && h.ltr) return why = "visual applies to right-to-left text only", false;
    return true;
}

// Title words give fixed flags. Otherwise the defaults are normal size, right-to-left (reversed)
// and right alignment. For example "bold ltr center" gives ParaSizeNormal | ParaBold |
// ParaAlignCenter, with no ParaReversed.
std::uint8_t FlagsOf(const Head& h) {
    if (h.title == 1) return TitleFlagsFirst;
    if (h.title == 2) return TitleFlagsSecond;
    int f = h.rule ? ParaRule : (h.size < 0 ? ParaSizeNormal : h.size);
    if (h.bold) f |= ParaBold;
    if (!h.ltr) f |= ParaReversed;
    f |= h.align < 0 ? ParaAlignRight : h.align;
    if (h.blank) f |= ParaBlankAfter;
    return static_cast<std::uint8_t>(f);
}

std::string At(const std::string& file, int line) { return file + ":" + std::to_string(line) + ": "; }

// The attribute words of a record; `titleSlot` says whether the record stands where the
// reader looks for the first (1) or second (2) title.
std::string HeadWords(std::uint8_t flags, std::uint8_t indent, int titleSlot, bool cont,
                      bool visual) {
    std::vector<std::string> w;
    if (IsRule(flags)) {
        w.push_back("rule");
        // Undoes the rule-length mapping: 0 gives "0", 120 gives "120px" and 185 gives "50%".
        w.push_back(indent == 0 ? "0"
                    : indent <= 160 ? std::to_string(indent) + "px"
                                    : std::to_string((indent - 160) * 2) + "%");
    } else if (titleSlot == 1 && flags == TitleFlagsFirst) {
        w.push_back("title1");
    } else if (titleSlot >= 1 && flags == TitleFlagsSecond) {
        w.push_back("title2");
    } else {
        const int size = flags & ParaSizeMask;
        if (size == 0) w.push_back("nosize");
        else if (size != ParaSizeNormal) {
            if (size & ParaSizeNormal) w.push_back("normal");
            if (size & ParaSizeSmall) w.push_back("small");
            if (size & ParaSizeLarge) w.push_back("large");
        }
    }
    // A title word stands for the whole flags byte, so no other flag words follow it. Indent words
    // still do.
    const bool titled = w.size() == 1 && (w[0] == "title1" || w[0] == "title2");
    if (!titled) {
        if (flags & ParaBold) w.push_back("bold");
        if (!(flags & ParaReversed)) w.push_back("ltr");
        // Right alignment is the default, so it writes no word.
        switch (flags & ParaAlignMask) {
            case ParaAlignCenter: w.push_back("center"); break;
            case 0: w.push_back("left"); break;
            case ParaAlignMask: w.push_back("left60"); break;
        }
        if (flags & ParaBlankAfter) w.push_back("blank");
    }
    if (!IsRule(flags)) {
        // The indent byte's width and hang code come out as separate words, and each is written
        // only when nonzero.
        if (IndentWidth(indent)) w.push_back("indent=" + std::to_string(IndentWidth(indent)));
        if (HangCode(indent)) w.push_back("hang=" + std::to_string(HangCode(indent)));
        if (cont) w.push_back("cont");
        if (visual) w.push_back("visual");
    }
    std::string s;
    for (const auto& x : w) s += (s.empty() ? "" : " ") + x;
    return s;
}

// A stored text as source: reading order where it has one, else stored order with 'visual'.
std::u32string SourceText(const Bytes& stored, bool reversed, bool& visual) {
    visual = false;
    // Right-to-left text is first decoded into reading order. If that fails, it is decoded in
    // stored order and flagged as visual.
    if (reversed) {
        if (auto t = DecodeText(stored, {.bidi = true})) return *t;
        visual = true;
    }
    return *DecodeText(stored, {.bidi = false});
}

// A walked record of a document, with what a writer of source needs to know.
struct Record {
    std::size_t offset = 0;
    std::uint8_t flags = 0, indent = 0;
    Bytes text;
};

// The records of a document, read strictly. False, with the reason, when the document is not
// exactly a run of complete records (the form the compiler writes); `records` then holds the
// whole records before the refused one.
bool ReadRecords(std::span<const std::uint8_t> doc, std::vector<Record>& records,
                 std::string& why) {
    // The strict walk stops at the first malformed record. Each record's text runs from two bytes
    // after its start (past flags and indent) to TextEnd.
    auto p = StrictParagraphs(doc).begin();
    for (; p; ++p)
        records.push_back({p.Position(), p->flags, p->indent,
                           Bytes(doc.begin() + p.Position() + 2, doc.begin() + p.TextEnd())});
    // An empty refusal message means the walk ended cleanly at the document's end.
    why = RefusalMessage(p.Refusal());
    return why.empty();
}

struct IndexEntry {
    std::size_t offset = 0;
    std::uint16_t key = 0;
    std::uint8_t flags = 0, level = 0;
    Bytes title;
};

bool WalkIndex(std::span<const std::uint8_t> doc, std::vector<IndexEntry>& entries,
               std::string& why) {
    // Receives the offset at which the index walk stopped.
    std::uint32_t pos = 0;
    const auto how = index::WalkIndex(doc, [&](const index::IndexRecord& r) {
        entries.push_back({r.offset, r.key, r.flags, r.level,
                           Bytes(doc.begin() + r.titleOffset,
                                 doc.begin() + r.titleOffset + r.titleLength)});
        return true;
    }, &pos);
    const std::size_t rest = doc.size() - pos;
    bool zeros = true;
    // Every byte from the stop offset to the end must be zero.
    for (std::size_t i = pos; i < doc.size(); ++i) zeros = zeros && doc[i] == 0;
    // Zero bytes too few for the end rule are a short end record, not a record.
    if (how == index::RecordRead::CutShort && !zeros) {
        why = "the record at offset " + std::to_string(pos) + " runs past the end of the data";
        return false;
    }
    // Exactly kIndexEndRecord zero bytes must remain. Four or six zero bytes are both refused.
    if (rest != kIndexEndRecord || !zeros) {
        why = "the index does not end in its own five-byte end record (offset " +
              std::to_string(pos) + ", " + std::to_string(rest) + " bytes left)";
        return false;
    }
    return true;
}

std::string KindWord(std::uint16_t key) {
    // The kind comes from the link and group bits alone. Neither bit set gives "entry".
    switch (key & (kKeyLink | kKeyGroup)) {
        case kKeyLink: return "link";
        case kKeyGroup: return "group";
        case kKeyLink | kKeyGroup: return "grouplink";
    }
    return "entry";
}

std::string IndexFlagWords(std::uint8_t flags) {
    std::string s;
    if (flags & index::kFlagVisible) s += " visible";
    if (flags & index::kFlagExpanded) s += " expanded";
    if (flags & 0x20) s += " bit5";
    // The style is written only when it differs from kStylePlain, matching CompileIndex's default.
    if ((flags & index::kStyleMask) != index::kStylePlain)
        s += " style=" + std::to_string(flags & index::kStyleMask);
    return s;
}

// Problems of the index tree that the view's rules would trip on.
void TreeProblems(const std::vector<IndexEntry>& entries, std::vector<std::string>& out,
                  const std::vector<int>* lines, const std::string& file) {
    for (std::size_t i = 0; i < entries.size(); ++i) {
        const auto& e = entries[i];
        // With source line numbers, problems read "file:line: ". Without them, they give the
        // record's offset.
        const std::string where = lines ? At(file, (*lines)[i])
                                        : "index record at offset " + std::to_string(e.offset) + ": ";
        const int number = e.key & kKeyNumber;
        if (e.key == kBookmarkGroupKey) out.push_back(where + "key 0x8877 belongs to the bookmark group");
        if ((e.key & kKeyLink) && (number < content::kFirstArticle || number > content::kLastArticle))
            out.push_back(where + "link to article " + std::to_string(number) +
                          ", which the book does not have");
        // A group must be followed directly by a deeper entry. A level-2 group that is the last
        // entry, or is followed by another level-2 entry, is reported.
        if ((e.key & kKeyGroup) && (i + 1 == entries.size() || entries[i + 1].level <= e.level))
            out.push_back(where + "group " + std::to_string(number) +
                          " is not followed by an entry of a deeper level");
    }
}

}  // namespace

std::optional<Bytes> CompileArticle(std::string_view source, const std::string& file,
                                    std::string* error) {
    // Sets *error as "file:line: reason" and returns nullopt. Compiling stops at the first error.
    auto fail = [&](int line, const std::string& why) -> std::optional<Bytes> {
        if (error) *error = At(file, line) + why;
        return std::nullopt;
    };
    std::vector<Line> lines;
    if (!SplitLines(source, file, lines, error)) return std::nullopt;
    if (lines.empty()) return fail(1, "the article has no records");
    Bytes doc;
    for (const Line& line : lines) {
        Head h;
        std::string why;
        if (!ParseHead(line, h, why)) return fail(line.number, why);
        const std::uint8_t flags = FlagsOf(h);
        // In stored form a zero flags byte ends the article, so a record giving it cannot be
        // written.
        if (flags == 0) return fail(line.number, "these attributes give a flags byte of 0, which ends the article");
        if (h.rule) {
            if (line.hasBar && !line.text.empty()) return fail(line.number, "a rule holds no text");
            // A rule is three bytes: flags, its length in the indent position, and the terminating
            // zero.
            doc.push_back(flags);
            doc.push_back(static_cast<std::uint8_t>(h.ruleLength));
            doc.push_back(0);
        } else {
            if (!line.hasBar) return fail(line.number, "'|' and the text expected after the attributes");
            // Text is encoded into reading-order (bidi) storage only for right-to-left text that
            // is not marked visual.
            auto text = EncodeText(line.text, {.bidi = !h.ltr && !h.visual}, &why);
            if (!text) return fail(line.number, why);
            // This is checked only for the first record. A cont record is exempt because its added
            // space keeps the stored text from being empty.
            if (doc.empty() && text->empty() && !h.cont)
                return fail(line.number, "the first record's text is empty; the reader refuses such an article");
            doc.push_back(flags);
            // The hang code takes the top two bits and the indent the low six: hang=2 and indent=5
            // give 0x85.
            doc.push_back(static_cast<std::uint8_t>((h.hang << 6) | h.indent));
            if (h.cont) doc.push_back(' ');
            doc.insert(doc.end(), text->begin(), text->end());
            doc.push_back(0);
        }
        // The length is checked after every record, so the error names the line that crosses the
        // limit.
        if (doc.size() > kMaxDocumentLength)
            return fail(line.number, "the article reaches " + std::to_string(doc.size()) +
                                         " bytes here, above the limit of 65,535");
    }
    return doc;
}

std::optional<Bytes> CompileIndex(std::string_view source, const std::string& file,
                                  std::string* error) {
    auto fail = [&](int line, const std::string& why) -> std::optional<Bytes> {
        if (error) *error = At(file, line) + why;
        return std::nullopt;
    };
    std::vector<Line> lines;
    if (!SplitLines(source, file, lines, error)) return std::nullopt;
    if (lines.empty()) return fail(1, "the index has no records");
    Bytes doc;
    std::vector<IndexEntry> entries;
    std::vector<int> lineNumbers;
    for (const Line& line : lines) {
        const auto& w = line.words;
        int level = 0, number = 0;
        // Each line needs at least level, kind and number before any flag words.
        if (w.size() < 3 || !ParseNumber(w[0], 0, 255, level))
            return fail(line.number, "LEVEL KIND NUMBER [flags] | title expected; the level is 0 to 255");
        std::uint16_t key = 0;
        if (w[1] == "link") key = kKeyLink;
        else if (w[1] == "group") key = kKeyGroup;
        else if (w[1] == "grouplink") key = kKeyLink | kKeyGroup;
        else if (w[1] != "entry")
            return fail(line.number, "kind '" + w[1] + "': use link, group, grouplink or entry");
        if (!ParseNumber(w[2], 0, kKeyNumber, number))
            return fail(line.number, "number '" + w[2] + "': use 0 to 16383");
        // The number fills the low bits that kKeyNumber covers. The kind bits sit above it.
        key |= static_cast<std::uint16_t>(number);
        // Flags start at kStylePlain. "style=N" replaces only the style bits and keeps the
        // visible, expanded and bit5 bits already set.
        int flags = index::kStylePlain;
        bool visual = false;
        for (std::size_t i = 3; i < w.size(); ++i) {
            const std::string& t = w[i];
            if (t == "visible") flags |= index::kFlagVisible;
            else if (t == "expanded") flags |= index::kFlagExpanded;
            else if (t == "bit5") flags |= 0x20;
            else if (t == "visual") visual = true;
            else if (t.rfind("style=", 0) == 0) {
                int style = 0;
                if (!ParseNumber(t.substr(6), 0, 31, style))
                    return fail(line.number, "style=N takes 0 to 31");
                flags = (flags & ~index::kStyleMask) | style;
            } else {
                return fail(line.number, "unknown index attribute '" + t + "'");
            }
        }
        if (flags == 0) return fail(line.number, "a flags byte of 0 would end the index here");
        if (!line.hasBar) return fail(line.number, "'|' and the title expected");
        std::string why;
        auto title = EncodeText(line.text, {.bidi = !visual}, &why);
        if (!title) return fail(line.number, why);
        // Offsets and line numbers are kept in step, so tree problems can be reported against
        // source lines.
        entries.push_back({doc.size(), key, static_cast<std::uint8_t>(flags),
                           static_cast<std::uint8_t>(level), *title});
        lineNumbers.push_back(line.number);
        // The key is stored low byte first, followed by flags, level, the title and a zero.
        doc.push_back(static_cast<std::uint8_t>(key & 0xFF));
        doc.push_back(static_cast<std::uint8_t>(key >> 8));
        doc.push_back(static_cast<std::uint8_t>(flags));
        doc.push_back(static_cast<std::uint8_t>(level));
        doc.insert(doc.end(), title->begin(), title->end());
        doc.push_back(0);
        // Room for the end record is counted too, so the finished index stays within
        // kMaxDocumentLength.
        if (doc.size() + kIndexEndRecord > kMaxDocumentLength)
            return fail(line.number, "the index reaches " + std::to_string(doc.size()) +
                                         " bytes here, above the limit of 65,535 with its end record");
    }
    std::vector<std::string> problems;
    // Tree rules need every entry, so they are checked only after all lines. Only the first
    // problem is returned.
    TreeProblems(entries, problems, &lineNumbers, file);
    if (!problems.empty()) {
        if (error) *error = problems.front();
        return std::nullopt;
    }
    doc.insert(doc.end(), kIndexEndRecord, 0);
    return doc;
}

std::optional<std::string> ArticleSource(std::span<const std::uint8_t> document,
                                         std::string* error) {
    std::vector<Record> records;
    std::string why;
    if (!ReadRecords(document, records, why)) {
        if (error) *error = why;
        return std::nullopt;
    }
    std::string out;
    for (std::size_t i = 0; i < records.size(); ++i) {
        const Record& r = records[i];
        // The first record sits in the first-title slot. The second record sits in the
        // second-title slot only when the first holds exactly the first-title flags.
        const int slot = i == 0 ? 1 : (i == 1 && records[0].flags == TitleFlagsFirst) ? 2 : 0;
        if (IsRule(r.flags)) {
            if (!r.text.empty()) {
                // Rule text cannot be written in source, where a rule line takes no text, so such
                // a document is refused.
                if (error) *error = "the rule at offset " + std::to_string(r.offset) + " holds text";
                return std::nullopt;
            }
            out += HeadWords(r.flags, r.indent, slot, false, false) + "\n";
            continue;
        }
        Bytes text = r.text;
        // A leading space counts as the cont marker only when the hang code is nonzero. It is
        // stripped again so the text round-trips.
        const bool cont = HangCode(r.indent) != 0 && !text.empty() && text[0] == ' ';
        if (cont) text.erase(text.begin());
        bool visual = false;
        const std::u32string t = SourceText(text, (r.flags & ParaReversed) != 0, visual);
        const std::string body = EncodeUtf8(t);
        const std::string head = HeadWords(r.flags, r.indent, slot, cont, visual);
        // Gives lines such as "bold | text". An empty head gives "|", and empty text leaves no
        // trailing space.
        out += head + (head.empty() ? "|" : " |") + (body.empty() ? "" : " " + body) + "\n";
    }
    return out;
}

std::optional<std::string> IndexSource(std::span<const std::uint8_t> index, std::string* error) {
    std::vector<IndexEntry> entries;
    std::string why;
    if (!WalkIndex(index, entries, why)) {
        if (error) *error = why;
        return std::nullopt;
    }
    std::string out;
    for (const auto& e : entries) {
        bool visual = false;
        // Index titles are always treated as right-to-left, so " visual" is added only when no
        // reading order decodes them.
        const std::string title = EncodeUtf8(SourceText(e.title, true, visual));
        // Two spaces per level beyond the first, capped at 40: level 3 gets 4 spaces and level 30
        // gets 40. SplitLines drops leading spaces, so the indentation is ignored on compile.
        out += std::string(e.level > 1 ? std::min(2 * (e.level - 1), 40) : 0, ' ');
        out += std::to_string(e.level) + " " + KindWord(e.key) + " " +
               std::to_string(e.key & kKeyNumber) + IndexFlagWords(e.flags) +
               (visual ? " visual" : "") + (title.empty() ? " |" : " | " + title) + "\n";
    }
    return out;
}

namespace {

// Reading order of a stored text for a person: right-to-left records reordered back, or simply
// reversed when no reading order gives them.
std::string ReadingText(const Bytes& stored, bool reversed) {
    // Text that has no reading order gets its stored bytes reversed and decoded in stored order.
    bool visual = false;
    std::u32string t = SourceText(stored, reversed, visual);
    if (visual) {
        Bytes flipped(stored.rbegin(), stored.rend());
        t = *DecodeText(flipped, {.bidi = false});
    }
    return EncodeUtf8(t);
}

}  // namespace

std::string IndexTitleText(std::span<const std::uint8_t> stored) {
    return ReadingText(Bytes(stored.begin(), stored.end()), true);
}

std::string DescribeArticle(std::span<const std::uint8_t> document) {
    std::string out;
    int index = 0;
    // This walk is the lenient one, unlike ReadRecords, so a dump shows what the reader shows even
    // from a malformed document.
    for (auto p = Paragraphs(document).begin(); p; ++p, ++index) {
        const std::size_t pos = p.Position();
        const std::uint8_t flags = p->flags, indent = p->indent;
        Bytes text(document.begin() + static_cast<std::ptrdiff_t>(pos + 2),
                   document.begin() + static_cast<std::ptrdiff_t>(p.TextEnd()));
        const bool cont = !IsRule(flags) && HangCode(indent) != 0 && !text.empty() && text[0] == ' ';
        if (cont) text.erase(text.begin());
        // The second-title slot is decided from byte 0, which is the first record's flags byte.
        const int slot = index == 0 ? 1 : (index == 1 && document[0] == TitleFlagsFirst) ? 2 : 0;
        // Each line gives the offset, flags and indent in hex, then the head words.
        out += Hex(static_cast<unsigned>(pos), 5) + "  " + Hex(flags, 2) + " " + Hex(indent, 2) + "  " +
               HeadWords(flags, indent, slot, cont, false);
        // A rule shows text only when it holds some.
        if (!IsRule(flags) || !text.empty())
            out += " | " + ReadingText(text, (flags & ParaReversed) != 0);
        out += "\n";
    }
    return out;
}

std::string DescribeIndex(std::span<const std::uint8_t> list) {
    std::string out;
    // The walk's result is ignored. The dump lists whatever records it reached.
    index::WalkIndex(list, [&](const index::IndexRecord& r) {
        const Bytes title(list.begin() + r.titleOffset, list.begin() + r.titleOffset + r.titleLength);
        out += Hex(r.offset, 5) + "  key " + Hex(r.key, 4) + " flags " + Hex(r.flags, 2) +
               " level " + std::to_string(r.level) + "  " + KindWord(r.key) + " " +
               std::to_string(r.key & kKeyNumber) + IndexFlagWords(r.flags) + " | " +
               ReadingText(title, true) + "\n";
        return true;
    });
    return out;
}

std::vector<std::string> DocumentProblems(std::span<const std::uint8_t> document,
                                          std::vector<std::string>* warnings) {
    std::vector<std::string> problems;
    auto warn = [&](std::string w) {
        if (warnings) warnings->push_back(std::move(w));
    };
    // An empty document and one whose first byte is zero both hold no records, so nothing more is
    // checked.
    if (document.empty() || document[0] == 0) {
        problems.push_back("no records: the first flags byte is 0");
        return problems;
    }
    std::vector<Record> records;
    std::string why;
    // The loader's zero ends whatever the walk could not: the reader shows the records before.
    if (!ReadRecords(document, records, why)) warn(why);
    for (std::size_t i = 0; i < records.size(); ++i) {
        const Record& r = records[i];
        if (IsRule(r.flags) && !r.text.empty())
            warn("the rule at offset " + std::to_string(r.offset) + " holds text, which is never shown");
        // Only a text record in first place must have text. A rule may come first.
        if (i == 0 && !IsRule(r.flags) && r.text.empty())
            problems.push_back("the first record's text is empty: the reader refuses the article");
    }
    return problems;
}

std::vector<std::string> IndexProblems(std::span<const std::uint8_t> list,
                                       std::vector<std::string>* warnings) {
    std::vector<std::string> problems;
    std::vector<IndexEntry> entries;
    std::uint32_t stop = 0;
    // stop receives the offset where the walk ended, the start of the end record when it ended
    // cleanly.
    const auto how = index::WalkIndex(list, [&](const index::IndexRecord& r) {
        entries.push_back({r.offset, r.key, r.flags, r.level,
                           Bytes(list.begin() + r.titleOffset, list.begin() + r.titleOffset + r.titleLength)});
        return true;
    }, &stop);
    // Only the byte at offset 2 of the end record is read: an end record of three bytes is
    // whole, and the reader stops at a record cut short as at an end. What lies beyond is
    // never read.
    if (warnings) {
        if (how == index::RecordRead::CutShort)
            warnings->push_back("the record at offset " + std::to_string(stop) +
                                " runs past the end of the data; the index ends before it");
        else if (list.size() - stop > kIndexEndRecord ||
                 std::any_of(list.begin() + stop, list.end(), [](std::uint8_t b) { return b != 0; }))
            warnings->push_back("the end record at offset " + std::to_string(stop) + " is followed by " +
                                std::to_string(list.size() - stop - 3) + " bytes that are never read");
    }
    // Without a first entry that has a title, the view refuses the whole index, so this is a
    // problem rather than a warning.
    if (entries.empty() || entries[0].title.empty())
        problems.push_back("the first record is missing or has an empty title: the index view refuses it");
    TreeProblems(entries, problems, nullptr, "");
    // A link to a commentary is usable, but the main pane then shows the commentary and the
    // bottom pane the page after it: a publisher almost always meant the page before.
    if (warnings)
        for (const IndexEntry& e : entries) {
            const std::uint16_t article = index::KeyNumber(e.key);
            // Even article numbers from 2 upward are commentaries. A link to article 4 draws a
            // warning naming article 3 as its page.
            if (index::IsLink(e.key) && article % 2 == 0 && article >= 2 && article <= content::kLastArticle)
                warnings->push_back("index record at offset " + std::to_string(e.offset) + ": link to article " +
                                    std::to_string(article) + ", a commentary; its page is article " +
                                    std::to_string(article - 1));
        }
    return problems;
}

}  // namespace vaelo::booktool
