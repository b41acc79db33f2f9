// Articles as the panes load them: the store hands back what went wrong, and the reader shows
// the store's own message at once, before it does anything with the result.
#pragma once

#include "content/article_store.h"

namespace vaelo {

// Shows the message box of a load status ("UnCompress() buffer error!" for a damaged article),
// owned by no window; a status without one shows nothing.
void ReportLoadStatus(int status);

// LoadArticle, then ReportLoadStatus of its status. *status (when given) as LoadArticle leaves
// it.
content::Document LoadArticleOrReport(int number, int* status = nullptr);

}  // namespace vaelo
