// What a book file given with --book must pass before the reader opens it.
#pragma once

#include <string>

#include "platform/resources.h"

namespace vaelo {

// Empty when the reader can use the book; otherwise one line saying what is wrong: the first
// reason of index::BookRefusals, the rule `vaelo-book check` reports as its errors. Nothing is
// shown and no platform is needed.
std::string BookFileProblem(const platform::ResourceContainer& book);

}  // namespace vaelo
