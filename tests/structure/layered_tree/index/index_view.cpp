// A core file that picks a backend: the layer check must refuse it.
#include "index/index_view.h"
#include "platform/headless/headless_surface.h"
