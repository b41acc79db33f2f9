#include "app/book_file.h"

#include "content/article_store.h"
#include "content/document.h"
#include "index/index_format.h"

namespace vaelo {
namespace {

constexpr std::uint16_t kIndexResourceId = content::kIndexArticleNumber + content::kArticleResourceBase;

std::string Name(int number) {
    return number == content::kIndexArticleNumber ? std::string("the index")
                                                  : "article " + std::to_string(number);
}

}  // namespace

std::string BookFileProblem(const platform::ResourceContainer& book) {
    for (int n = content::kFirstArticle; n <= content::kLastArticle + 1; ++n) {
        const bool isIndex = n > content::kLastArticle;
        const int number = isIndex ? content::kIndexArticleNumber : n;
        const auto id = static_cast<std::uint16_t>(isIndex ? kIndexResourceId : n + content::kArticleResourceBase);
        const auto bytes = book.Find(platform::ResourceType::RawData, id);
        if (!bytes) return Name(number) + " is missing; is this a book?";
        int status = 0;
        const content::Document doc = content::UnpackArticle(*bytes, &status);
        if (!doc) return Name(number) + " is damaged (" + content::LoadStatusName(status) + ")";
        if (isIndex) {
            index::IndexRecord first;
            const std::span<const std::uint8_t> list(doc.data(), doc.length);
            if (index::ReadIndexRecord(list, 0, &first) != index::RecordRead::Record || first.titleLength == 0)
                return "the index has no first entry to show";
            continue;
        }
        const auto first = content::ReadParagraph(doc.data(), doc.length, 0);
        if (!first || (!first->IsRule() && first->textLength == 0))
            return Name(number) + " has no first record to show";
        if (number == content::kFirstArticle && !content::ShowsSomething(doc))
            return "article 1 shows nothing";
    }
    return {};
}

}  // namespace vaelo
