// The keyboard picture as built into the program agrees with the hit test: ink on every key
// that KeyFromPoint answers with a key, none where it answers with none.
#include <gtest/gtest.h>

#include "platform/headless/headless_platform.h"
#include "platform/ui_resources.h"
#include "resources/builtin_resources.h"
#include "search/keyboard.h"

namespace vaelo::search {
namespace {

TEST(KeyboardPicture, HasInkWhereTheKeysAreAndNoneBeside) {
    platform::headless::HeadlessPlatform platform;
    platform.SetResources(*platform::ResourceContainer::View(BuiltinResources(), nullptr));
    const auto bitmap = platform::LoadBitmap(119);
    ASSERT_TRUE(bitmap);
    ASSERT_EQ(bitmap->width, kKeyboardWidth);
    ASSERT_EQ(bitmap->height, kKeyboardHeight);
    auto ink = [&](int x, int y) { return bitmap->pixels[static_cast<std::size_t>(y * kKeyboardWidth + x)] == 0; };
    for (auto c : bitmap->pixels) ASSERT_TRUE(c == 0 || c == 0xFFFFFF) << "black and white only";

    // Ink inside each key's frame (its letter, or the space bar's mark), counted by the key
    // the hit test gives for the pixel; units 4 and 8 put the picture at (7, 71).
    int inked[kLetterKeys + 1] = {};
    for (int y = 0; y < kKeyboardHeight; ++y)
        for (int x = 0; x < kKeyboardWidth; ++x) {
            const int key = KeyFromPoint(7 + x, 71 + y, 4, 8);
            if (key == kNoKey) {
                EXPECT_FALSE(ink(x, y)) << x << "," << y << " is no key";
            } else if (ink(x, y) && x % kKeyWidth > 2 && x % kKeyWidth < 14 && y % kKeyHeight > 2 &&
                       y % kKeyHeight < 22) {
                ++inked[key];
            }
        }
    for (int key = 0; key <= kLetterKeys; ++key) EXPECT_GT(inked[key], 8) << "key " << key;
}

}  // namespace
}  // namespace vaelo::search
