// A part of the reader that is not its entry point, picking a backend: the layer check must
// refuse it.
#include "app/panes.h"
#include "platform/qt/qt_surface.h"
