#include "index/book_rule.h"

#include "content/article_store.h"
#include "content/paragraphs.h"
#include "index/index_format.h"

namespace vaelo::index {
namespace {

constexpr std::uint16_t kIndexResourceId =
    content::kIndexArticleNumber + content::kArticleResourceBase;

// Why the layout finds no first record, in the words of the strict walk where it has them.
std::string NoFirstRecord(const content::Document& doc) {
    if (doc.length == 0 || doc.data()[0] == 0) return "its first flags byte is 0";
    const auto strict = content::StrictParagraphs(doc).begin();
    if (!strict) return content::RefusalMessage(strict.Refusal());
    return "its first record's text is empty";
}

}  // namespace

std::string BookPartName(int number) {
    return number == content::kIndexArticleNumber ? std::string("the index")
                                                  : "article " + std::to_string(number);
}

bool ShowsSomething(const content::Document& doc) {
    if (!doc) return false;
    const auto first = content::ReadParagraph(doc.data(), doc.length, 0);
    if (!first || (!first->IsRule() && first->textLength == 0)) return false;  // the layout refuses it
    for (const content::Paragraph& p : content::Paragraphs(doc))
        if (p.IsRule() ? p.indent != 0 : !content::IsBlankText(doc.data(), p)) return true;
    return false;
}

std::string ArticleRefusal(int number, const content::Document& doc) {
    // The layout's own test: the lenient first record, a rule or text that is not empty. A
    // first record the strict walk refuses but the lenient one reads (a text without its own
    // zero) is shown, so it is no reason here.
    const auto first = content::ReadParagraph(doc.data(), doc.length, 0);
    if (!first || (!first->IsRule() && first->textLength == 0))
        return BookPartName(number) + " has no first record to show: " + NoFirstRecord(doc);
    if (number == content::kFirstArticle && !ShowsSomething(doc))
        return "article 1 shows nothing: it has no word and no rule";
    return {};
}

std::string IndexRefusal(const content::Document& list) {
    IndexRecord first;
    const std::span<const std::uint8_t> bytes(list.data(), list.length);
    if (ReadIndexRecord(bytes, 0, &first) != RecordRead::Record || first.titleLength == 0)
        return "the index has no first entry to show: its first record is missing or has an empty title";
    return {};
}

std::vector<std::string> BookRefusals(const platform::ResourceContainer& book, bool firstOnly) {
    std::vector<std::string> refusals;
    for (int n = content::kFirstArticle; n <= content::kLastArticle + 1; ++n) {
        if (firstOnly && !refusals.empty()) break;
        const bool isIndex = n > content::kLastArticle;
        const int number = isIndex ? content::kIndexArticleNumber : n;
        const auto id = static_cast<std::uint16_t>(isIndex ? kIndexResourceId : n + content::kArticleResourceBase);
        const auto bytes = book.Find(platform::ResourceType::RawData, id);
        if (!bytes) {
            refusals.push_back(BookPartName(number) + " is missing; is this a book?");
            continue;
        }
        int status = 0;
        const content::Document doc = content::UnpackArticle(*bytes, &status);
        if (!doc) {
            refusals.push_back(BookPartName(number) + " is damaged (" + content::LoadStatusName(status) + ")");
            continue;
        }
        std::string why = isIndex ? IndexRefusal(doc) : ArticleRefusal(number, doc);
        if (!why.empty()) refusals.push_back(std::move(why));
    }
    return refusals;
}

}  // namespace vaelo::index
