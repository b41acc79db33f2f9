/*
 * Compiles a source folder of article and index text files into a resource container, and reads a
 * built container back through the article store to write it out as source, check it or list it.
 * BuildBook runs every file through the compilers and MakeArticleResource and gathers every error
 * instead of stopping at the first. The read-back functions need a live BookReader. It installs
 * the container and stderr message boxes as the current platform services, so the LoadArticle
 * calls behind UnbuildBook and CheckBook see the book exactly as the reader would. When destroyed,
 * it restores the services that were current before it.
 */
#include "tools/book/book.h"

#include <algorithm>
#include <charconv>
#include <cstdio>
#include <fstream>
#include <map>
#include <sstream>

#include "index/book_rule.h"
#include "platform/modal.h"
#include "tools/book/book_source.h"
#include "tools/book/command_line.h"
#include "tools/book/output_file.h"
#include "tools/book/packer.h"

namespace vaelo::booktool {
namespace {

namespace fs = std::filesystem;
using platform::ResourceType;

// RawData as the plain 16-bit type number, used in the resource map keys and compared with
// container entry types.
constexpr auto kRawData = static_cast<std::uint16_t>(ResourceType::RawData);

// Returns the file's bytes. Returns nullopt when the file cannot be opened or a read sets badbit.
// An empty file gives an empty string, not nullopt.
std::optional<std::string> ReadAll(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return std::nullopt;
    std::stringstream s;
    s << in.rdbuf();
    if (in.bad()) return std::nullopt;
    return s.str();
}

// Reads the high byte first: the bytes 0x01 0x2C give 300.
std::uint16_t BigEndian16(const std::uint8_t* p) { return static_cast<std::uint16_t>((p[0] << 8) | p[1]); }

}  // namespace

// The number is zero-padded to three digits: 7 gives articles/007.txt and 260 gives
// articles/260.txt.
fs::path ArticleFile(int n) {
    char name[16];
    std::snprintf(name, sizeof name, "%03d.txt", n);
    return fs::path("articles") / name;
}

fs::path IndexFile() { return "index.txt"; }

std::optional<Bytes> BuildBook(const fs::path& source, std::vector<std::string>& errors) {
    // One entry per (type, id), so compiling an id again would replace the earlier bytes.
    std::map<std::pair<std::uint16_t, std::uint16_t>, Bytes> resources;
    // Reads, compiles and packs one file. Each failure appends one message and returns, so one bad
    // article does not keep the remaining files from being checked.
    auto compile = [&](const fs::path& rel, std::uint16_t id, bool index) {
        const fs::path path = source / rel;
        const auto text = ReadAll(path);
        if (!text) {
            // The article number in the message is recovered from the id: kArticleResourceBase +
            // 12 reports article 12.
            errors.push_back(path.string() + ":1: " +
                             (index ? std::string("the index is missing")
                                    : "article " + std::to_string(id - content::kArticleResourceBase) +
                                          " is missing") +
                             " (cannot read the file)");
            return;
        }
        std::string why;
        auto doc = index ? CompileIndex(*text, path.string(), &why)
                         : CompileArticle(*text, path.string(), &why);
        if (!doc) {
            errors.push_back(why);
            return;
        }
        auto resource = MakeArticleResource(*doc, &why);
        if (!resource) {
            errors.push_back(path.string() + ":1: " + why);
            return;
        }
        resources[{kRawData, id}] = std::move(*resource);
    };
    // Articles 1 to kLastArticle take ids kArticleResourceBase + n, and the index then takes
    // kIndexResourceId.
    for (int n = 1; n <= content::kLastArticle; ++n)
        compile(ArticleFile(n), static_cast<std::uint16_t>(content::kArticleResourceBase + n), false);
    compile(IndexFile(), kIndexResourceId, true);
    // A file the book has no place for is most likely a misnamed article.
    std::error_code ec;
    // With ec, a missing or unreadable articles folder does not throw. It simply reports no stray
    // files.
    if (fs::is_directory(source / "articles", ec)) {
        std::vector<std::string> strays;
        for (const auto& entry : fs::directory_iterator(source / "articles", ec)) {
            const std::string name = entry.path().filename().string();
            bool known = false;
            // Only an exact filename match counts, so "7.txt" or "001.TXT" matches none of the
            // expected names and is reported.
            for (int n = 1; n <= content::kLastArticle && !known; ++n) known = ArticleFile(n).filename() == name;
            if (!known) strays.push_back(entry.path().string() + ":1: not an article of the book (001.txt to 260.txt)");
        }
        // Directory order is unspecified, so sorting keeps the stray list the same from run to
        // run. The strays come after all compile errors.
        std::sort(strays.begin(), strays.end());
        errors.insert(errors.end(), strays.begin(), strays.end());
    }
    // Any error, from compiling or from a stray file, means no container is produced.
    if (!errors.empty()) return std::nullopt;
    return platform::WriteResourceContainer(resources);
}

// from_chars accepts only an optional minus and digits. "+5", " 5", "5x" and "" all fail, and so
// does "300" when high is 255.
std::optional<int> WholeNumber(std::string_view text, int low, int high) {
    int value = 0;
    const char* end = text.data() + text.size();
    auto [ptr, ec] = std::from_chars(text.data(), end, value);
    if (ec != std::errc{} || ptr != end || value < low || value > high) return std::nullopt;
    return value;
}

// The style is ignored and the answer is always OK, so any question the reader asks proceeds as if
// confirmed.
int StderrMessageBoxes::Show(platform::WindowId, const std::string& text,
                             const std::optional<std::string>& caption, unsigned) {
    // With command "book" and no caption, the output is "book: " + kDefaultCaption + ": " + text.
    WriteStderr((command_.empty() ? std::string() : command_ + ": ") +
                caption.value_or(platform::kDefaultCaption) + ": " + text + "\n");
    return platform::mbr::kOk;
}

// Copies the current services and replaces only the resources and the message boxes. The value
// Install returns is kept so the destructor can put it back.
BookReader::BookReader(platform::ResourceContainer container, std::string command)
    : resources_(std::move(container)), boxes_(std::move(command)) {
    platform::Services services = platform::Current();
    services.resources = &resources_;
    services.messageBoxes = &boxes_;
    previous_ = platform::Install(services);
}

// Reinstalls the services that were current at construction, so overlapping readers leave the
// right services only when they are destroyed in reverse order of creation.
BookReader::~BookReader() { platform::Install(previous_); }

// A status for which LoadStatusMessage gives nothing shows nothing.
void ReportLoadStatus(int status) {
    if (const auto message = content::LoadStatusMessage(status))
        platform::ShowMessage(platform::kNoWindow, *message);
}

// *status is written only when the load status is nonzero. On success the caller's own value is
// left unchanged.
content::Document LoadArticleOrReport(int number, int* status) {
    int s = 0;
    content::Document doc = content::LoadArticle(number, &s);
    if (s != 0) {
        ReportLoadStatus(s);
        if (status) *status = s;
    }
    return doc;
}

// s starts at 0, so a failed load hands back exactly the status LoadArticleOrReport set.
std::optional<Bytes> BookReader::Load(int number, int* status) {
    int s = 0;
    content::Document doc = LoadArticleOrReport(number, &s);
    if (!doc) {
        if (status) *status = s;
        return std::nullopt;
    }
    // Copies the document's length bytes.
    return Bytes(doc.data(), doc.data() + doc.length);
}

// Stops at the first failure and puts the reason in *error. Files already written stay in place.
bool UnbuildBook(BookReader& book, const fs::path& out, std::string* error) {
    std::error_code ec;
    fs::create_directories(out / "articles", ec);
    if (ec) {
        if (error) *error = "cannot create " + (out / "articles").string() + ": " + ec.message();
        return false;
    }
    // One extra pass past the last article handles the index: at n = kLastArticle + 1 it loads
    // kIndexArticleNumber and writes index.txt.
    for (int n = 1; n <= content::kLastArticle + 1; ++n) {
        const bool index = n > content::kLastArticle;
        const int number = index ? content::kIndexArticleNumber : n;
        int status = 0;
        auto text = book.Load(number, &status);
        if (!text) {
            if (error) *error = index::BookPartName(number) + ": " + content::LoadStatusName(status);
            return false;
        }
        std::string why;
        auto source = index ? IndexSource(*text, &why) : ArticleSource(*text, &why);
        if (!source) {
            if (error) *error = index::BookPartName(number) + ": cannot be written as source: " + why;
            return false;
        }
        if (!WriteOutputFile((out / (index ? IndexFile() : ArticleFile(n))).string(), *source, error)) return false;
    }
    return true;
}

std::vector<std::string> CheckBook(BookReader& book, std::vector<std::string>* warnings) {
    // The errors are the reader's own refusals, word for word: a book check passes is a book
    // the reader opens, and the other way round.
    std::vector<std::string> problems = index::BookRefusals(book.Container());
    std::vector<std::string> unwanted;
    // With no warnings list supplied, warnings go into a local vector and are dropped, so the loop
    // never needs a null check.
    if (!warnings) warnings = &unwanted;
    for (int n = 1; n <= content::kLastArticle + 1; ++n) {
        const bool index = n > content::kLastArticle;
        const int number = index ? content::kIndexArticleNumber : n;
        const std::string name = index::BookPartName(number);
        const auto id = static_cast<std::uint16_t>(index ? kIndexResourceId : content::kArticleResourceBase + n);
        // The header as the compiler writes it. The loader reads neither blockLength (beyond
        // its floor of 5) nor the bytes past packedLength, and cuts a packedLength that runs
        // past the resource, so a mismatch is worth a warning only.
        if (auto r = book.Container().Find(ResourceType::RawData, id);
            r && r->size() >= content::kArticleHeaderSize) {
            // packedLength is the big-endian 16-bit value at offset 6 of the header.
            const std::size_t packed = BigEndian16(r->data() + 6);
            // blockLength counts the bytes after the first six, modulo 65536. A 1000-byte resource
            // should hold 994.
            if (BigEndian16(r->data()) != ((r->size() - 6) & 0xFFFF))
                warnings->push_back(name + ": blockLength does not match the resource size");
            // Header, packed bytes and trailer together should equal the resource size exactly.
            if (packed + content::kArticleHeaderSize + content::kArticleTrailerSize != r->size())
                warnings->push_back(name + ": packedLength " + std::to_string(packed) +
                                    " does not match the resource size " + std::to_string(r->size()));
        }
        int status = 0;
        auto text = book.Load(number, &status);
        if (!text) continue;  // already among the problems
        for (auto& w : index ? IndexWarnings(*text) : DocumentWarnings(*text)) warnings->push_back(name + ": " + w);
    }
    return problems;
}

std::string ListBook(const platform::ResourceContainer& container) {
    // Column headings matching the widths of the snprintf format below.
    std::string out = "type     id     size   packed unpacked\n";
    for (const auto& e : container.Entries()) {
        char line[96];
        std::string packed = "-", unpacked = "-";
        // Entries that are not RawData, or are shorter than an article header, show "-" for both
        // sizes.
        if (e.type == kRawData && e.bytes.size() >= content::kArticleHeaderSize) {
            // The unpacked length is the big-endian value at offset 8.
            packed = std::to_string(BigEndian16(e.bytes.data() + 6));
            unpacked = std::to_string(BigEndian16(e.bytes.data() + 8));
        }
        std::snprintf(line, sizeof line, "%4u %6u %8zu %8s %8s\n", e.type, e.id, e.bytes.size(),
                      packed.c_str(), unpacked.c_str());
        out += line;
    }
    return out;
}

}  // namespace vaelo::booktool
