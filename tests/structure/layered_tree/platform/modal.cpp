// The platform interface including one of its backends: the layer check must refuse it.
#include "platform/modal.h"
#include "platform/qt/qt_desktop.h"
