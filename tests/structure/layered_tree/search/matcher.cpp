// A core file that reaches up into the reader: the layer check must refuse it.
#include "search/matcher.h"
#include "app/reader_state.h"
