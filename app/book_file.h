// What a book file given with --book must pass before the reader opens it.
#pragma once

#include <string>

#include "platform/resources.h"

namespace vaelo {

// Empty when the reader can use the book; otherwise one line saying what is wrong. A book
// passes when every article (1 to 260) and the index are present and unpack to exactly their
// stated length, the first record of every article is one the layout shows, article 1 shows a
// word or a rule, and the index's first record has a title: what `vaelo-book check` counts as
// errors. Nothing is shown and no platform is needed.
std::string BookFileProblem(const platform::ResourceContainer& book);

}  // namespace vaelo
