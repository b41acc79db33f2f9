// The reader's entry point picks the backend: the layer check lets it pass.
#include "app/startup.h"
#include "dialogs/about_dialog.h"
#include "platform/qt/qt_entry.h"
