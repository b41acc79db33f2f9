// A core file that reaches up in angle brackets: the layer check must refuse it all the same.
#include <app/reader_state.h>
