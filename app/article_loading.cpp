/*
 * Loads an article and at once shows the store's message for a nonzero status, in a box owned by
 * no window; *status is written only when the status is nonzero.
 */
#include "app/article_loading.h"

#include "platform/modal.h"

namespace vaelo {

void ReportLoadStatus(int status) {
    if (const auto message = content::LoadStatusMessage(status))
        platform::ShowMessage(platform::kNoWindow, *message);
}

content::Document LoadArticleOrReport(int number, int* status) {
    int s = 0;
    content::Document doc = content::LoadArticle(number, &s);
    if (s != 0) {
        ReportLoadStatus(s);
        if (status) *status = s;
    }
    return doc;
}

}  // namespace vaelo
