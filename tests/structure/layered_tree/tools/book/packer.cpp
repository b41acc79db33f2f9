// A tool's library file that picks a backend: the layer check must refuse it.
#include "tools/book/packer.h"
#include "platform/headless/headless_surface.h"
