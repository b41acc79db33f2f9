// The headless font families: a fixed list a test may replace.
//
//  [X] Installed(): by default, in this order, "Headless Sans" (no Hebrew), "Headless Hebrew"
//      (Hebrew), "Headless Serif" (no Hebrew), "Headless David" (Hebrew) and "headless mono"
//      (no Hebrew, lower case so that sorting without regard to case shows).
//  [X] DefaultFace(): "Headless Hebrew".
//  [X] Resolve(): the shared face lookup (ResolveFace) over that list.
#pragma once

#include "platform/font_families.h"

namespace vaelo::platform::headless {

class HeadlessFontFamilies final : public FontFamilies {
public:
    std::vector<FontFamily> Installed() override { return families; }
    std::u16string DefaultFace() override { return defaultFace; }
    std::u16string Resolve(const std::u16string& face) override {
        return ResolveFace(families, face, defaultFace);
    }

    std::vector<FontFamily> families = {{u"Headless Sans", 0},
                                        {u"Headless Hebrew", kHebrewCharset},
                                        {u"Headless Serif", 0},
                                        {u"Headless David", kHebrewCharset},
                                        {u"headless mono", 0}};
    std::u16string defaultFace = u"Headless Hebrew";
};

}  // namespace vaelo::platform::headless
