// A command a tool's main hands its arguments to is an entry point too: the layer check lets
// it pick a backend.
#include "content/article_store.h"
#include "platform/qt/qt_surface.h"
