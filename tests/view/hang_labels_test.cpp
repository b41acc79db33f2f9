// The check's hang label warnings, measured with the Qt fonts the reader draws with.
#include <gtest/gtest.h>

#include <QGuiApplication>

#include "platform/qt/qt_surface.h"
#include "tests/support/book_bytes.h"
#include "tools/render/hang_labels.h"

namespace vaelo::tools {
namespace {

TEST(HangLabels, WarnsWhereTheFirstWordIsWiderThanItsColumn) {
    auto app = EnsureGuiApplication();
    platform::qt::QtSurface surface(480, 480);
    // Reversed records hang their last stored word; a continuation hangs nothing.
    const vaelo::testing::Bytes doc = {
        0x31, 0x40, 'x', ' ', 'a', 'b', 'c', 'd', 'e', 'f', 'g', 'h', 0,  // eight letters, code 1
        0x31, 0x40, ' ', 'a', 'b', 'c', 'd', 'e', 'f', 'g', 'h', 0,       // continuation
        0x31, 0xC0, 'a', 'b', 'c', 'd', 'e', 'f', ' ', 'a', 0,            // one letter, code 3
        0x01, 0x40, 'a', 'b', 'c', 'd', 'e', 'f', 'g', 'h', ' ', 'x', 0,  // left to right: first word
    };
    const auto warnings = WideHangLabels(vaelo::testing::DocumentFromBytes(doc), surface);
    ASSERT_EQ(warnings.size(), 2u);
    EXPECT_EQ(warnings[0].rfind("offset 0: the hang word is ", 0), 0u) << warnings[0];
    EXPECT_NE(warnings[0].find("(hang=1)"), std::string::npos) << warnings[0];
    EXPECT_EQ(warnings[1].rfind("offset 36: ", 0), 0u) << warnings[1];
}

}  // namespace
}  // namespace vaelo::tools
