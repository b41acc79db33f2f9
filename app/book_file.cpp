/*
 * Returns the first refusal of index::BookRefusals for the book, or an empty string when there is
 * none.
 */
#include "app/book_file.h"

#include "index/book_rule.h"

namespace vaelo {

std::string BookFileProblem(const platform::ResourceContainer& book) {
    const auto refusals = index::BookRefusals(book, true);
    return refusals.empty() ? std::string() : refusals.front();
}

}  // namespace vaelo
