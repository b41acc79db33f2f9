// A tool's entry point picks the backend: the layer check lets it pass.
#include "tools/book/packer.h"
#include "platform/qt/qt_surface.h"
