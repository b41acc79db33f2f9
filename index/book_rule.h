// Which books the reader opens: the one rule that `vaelo-book check` counts as errors and that
// the reader applies to a --book file before any window opens. A book is refused exactly when
// something in it could not be shown: an article or the index missing or not unpacking to its
// stated length, an article whose first record the layout refuses, an article 1 with no word
// and no rule, an index whose first entry has no title. Damage the reader steps round safely
// (bytes after an end, a link to an article the book lacks, a group with nothing under it) is
// for the book tool's warnings, not for this rule.
#pragma once

#include <string>
#include <vector>

#include "content/document.h"
#include "platform/resources.h"

namespace vaelo::index {

// "article 7" or "the index", as every message of the rule names them.
std::string BookPartName(int number);

// Why article `number` (1..260), as unpacked, cannot be shown; empty when it can.
std::string ArticleRefusal(int number, const content::Document& doc);

// Why the unpacked index cannot be shown; empty when it can.
std::string IndexRefusal(const content::Document& list);

// True when a document gives the layout something to show: its first record is one the layout
// accepts (a rule, or text that is not empty) and at least one record shows a word or a rule.
bool ShowsSomething(const content::Document& doc);

// Every reason the reader refuses `book`, one line each, articles 1 to 260 then the index;
// empty when it opens the book. With `firstOnly` the walk ends at the first reason.
std::vector<std::string> BookRefusals(const platform::ResourceContainer& book, bool firstOnly = false);

}  // namespace vaelo::index
