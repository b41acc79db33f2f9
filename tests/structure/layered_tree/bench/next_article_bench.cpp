// A benchmark may time the reader's own commands on the Qt backend, but may not borrow from
// the fuzz targets or from a test: the layer check must refuse the last two.
#include "app/main_window.h"
#include "platform/qt/qt_desktop.h"
#include "fuzz/quiet_platform.h"
#include "tests/app/reader_fixture.h"
