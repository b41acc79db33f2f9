// A core file that reaches sideways into another core folder: the layer check must refuse it.
#include "content/document.h"
#include "search/matcher.h"
