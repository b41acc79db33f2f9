// The whole book: a source folder (articles/001.txt .. 260.txt and index.txt) compiled into a
// resource container, and a container read back, checked, listed and dumped through the
// reader's own article store.
#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "content/article_store.h"
#include "platform/platform.h"
#include "tools/book/letters.h"

namespace vaelo::booktool {

constexpr std::uint16_t kIndexResourceId = 32767;

// The source file of article n (1..260) and of the index, relative to the source folder.
std::filesystem::path ArticleFile(int n);
std::filesystem::path IndexFile();

// Compiles a source folder into container bytes. On failure returns nullopt and fills
// `errors` with every "file:line: message" found.
std::optional<Bytes> BuildBook(const std::filesystem::path& source, std::vector<std::string>& errors);

// A whole number from low to high written as plain decimal digits (a leading minus where low
// allows), with nothing before or after it; nullopt otherwise.
std::optional<int> WholeNumber(std::string_view text, int low, int high);

// Message boxes for a command-line tool: the text goes to stderr, after the command's name
// when it has one, and the answer is OK.
class StderrMessageBoxes final : public platform::MessageBoxes {
public:
    explicit StderrMessageBoxes(std::string command = {}) : command_(std::move(command)) {}
    int Show(platform::WindowId owner, const std::string& text,
             const std::optional<std::string>& caption, unsigned style) override;

private:
    std::string command_;
};

// Shows the message of a load status as the reader does (a damaged article's), through the
// message boxes installed: stderr under a BookReader. A status without one shows nothing.
void ReportLoadStatus(int status);
// The article store's load, then ReportLoadStatus of its status.
content::Document LoadArticleOrReport(int number, int* status);

// A container installed as the program's resources for as long as the reader lives, so that
// the article store loads from it exactly as the program does; a damaged article's message
// goes to stderr, after `command` when one is given.
class BookReader {
public:
    explicit BookReader(platform::ResourceContainer container, std::string command = {});
    ~BookReader();
    BookReader(const BookReader&) = delete;
    BookReader& operator=(const BookReader&) = delete;

    // The unpacked text of article n (or content::kIndexArticleNumber); nullopt with the load
    // status on failure.
    std::optional<Bytes> Load(int number, int* status);
    const platform::ResourceContainer& Container() const { return resources_.Container(); }

private:
    platform::ContainerResources resources_;
    StderrMessageBoxes boxes_;
    platform::Services previous_;
};

// Writes the source of every article and of the index into `out`, so that building it gives
// the same container.
bool UnbuildBook(BookReader& book, const std::filesystem::path& out, std::string* error);

// Every problem of a built book that the reader cannot use, one line each: missing or damaged
// articles (with the load status by name), a first record the layout refuses, an article 1
// that shows nothing, an index the view refuses or whose tree is broken. What the reader uses
// but that is not as the compiler writes it (a header whose lengths disagree with the resource,
// bytes after an end, a rule holding text) goes to *warnings when given.
std::vector<std::string> CheckBook(BookReader& book, std::vector<std::string>* warnings = nullptr);

// One line per resource: type, id, size in the container, and packed and unpacked sizes of
// the articles and the index.
std::string ListBook(const platform::ResourceContainer& container);

}  // namespace vaelo::booktool
