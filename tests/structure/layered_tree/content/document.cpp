// Includes only what it may: the layer check lets it pass.
#include "content/document.h"
#include "platform/heap.h"
