// A fuzz target may use the deterministic backend and the tests' book builders, but not the
// reader, nor the Qt backend: the layer check must refuse the last two.
#include "platform/headless/headless_platform.h"
#include "tests/support/book_bytes.h"
#include "app/reader_state.h"
#include "platform/qt/qt_surface.h"
