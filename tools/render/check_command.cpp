/*
 * Runs the book check: a single positional argument names the container, which is opened and
 * wrapped in a BookReader. CheckBook supplies problems and warnings, and every stored article is
 * then measured for hang words too wide for their column. Problems are printed first, then
 * warnings. The exit status depends only on whether there were problems.
 */
#include "tools/render/check_command.h"

#include <QGuiApplication>
#include <iostream>

#include "content/article_store.h"
#include "platform/qt/qt_surface.h"
#include "tools/book/book.h"
#include "tools/book/command_line.h"
#include "tools/render/hang_labels.h"

namespace vaelo::tools {
namespace {

// Hang words wider than their column at the reader's default font size, measured with the
// fonts the reader draws with.
void HangLabelWarnings(booktool::BookReader& book, std::vector<std::string>& warnings) {
    // Held until the function returns, so that a Qt application exists while fonts are measured;
    // it is null when the program already has one.
    auto app = EnsureGuiApplication();
    platform::qt::QtSurface surface(480, 480);
    for (int n = content::kFirstArticle; n <= content::kLastArticle; ++n) {
        const auto bytes = book.Container().Find(platform::ResourceType::RawData,
                                                 static_cast<std::uint16_t>(content::kArticleResourceBase + n));
        // An article number with no stored resource is skipped without a message.
        if (!bytes) continue;
        int status = 0;
        // A document that unpacks as false yields no warnings, because WideHangLabels returns
        // early for it.
        const content::Document doc = content::UnpackArticle(*bytes, &status);
        for (const auto& w : WideHangLabels(doc, surface))
            warnings.push_back("article " + std::to_string(n) + ": " + w);
    }
}

}  // namespace

int RunCheckCommand(const std::vector<std::string>& args) {
    const auto a = booktool::SplitPlainArguments(args);
    if (a.positional.size() != 1) return booktool::Usage();
    const std::string& file = a.positional[0];
    auto container = booktool::OpenBook(file);
    if (!container) return 1;
    booktool::BookReader book(std::move(*container));
    std::vector<std::string> warnings;
    const auto problems = booktool::CheckBook(book, &warnings);
    HangLabelWarnings(book, warnings);
    for (const auto& p : problems) std::cout << file << ": " << p << "\n";
    for (const auto& w : warnings) std::cout << file << ": warning: " << w << "\n";
    if (problems.empty()) std::cout << file << ": 260 articles and the index are sound\n";
    // Warnings, hang-word ones included, never change the exit status.
    return problems.empty() ? 0 : 1;
}

}  // namespace vaelo::tools
