// One backend including the other: the layer check must refuse it. The interface it may use.
#include "platform/headless/headless_windows.h"
#include "platform/window.h"
#include "platform/qt/qt_windows.h"
