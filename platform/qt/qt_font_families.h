// The font families of the desktop, as fontconfig reports them through Qt's font database.
//
//  [X] Installed(): QFontDatabase::families(), each marked kHebrewCharset when Qt lists the
//      Hebrew writing system for it. Qt takes that from fontconfig's language coverage, which
//      fontconfig computes from the glyphs the font really has (for Hebrew: all of
//      U+05D0..U+05EA), not from what the font's tables claim.
//  [X] DefaultFace(): the first installed of the culmus faces "David CLM", "Frank Ruehl CLM",
//      "Nachlieli CLM", "Miriam CLM"; else the first family, in name order, that covers
//      Hebrew; else "DejaVu Sans".
//  [X] Resolve(): the shared face lookup (ResolveFace) over the installed families.
//  [ ] Families installed while the program runs: Qt's database is read once per process.
//
// Needs a QGuiApplication; without one there are no families and the default is "DejaVu Sans".
#pragma once

#include <QString>

#include "platform/font_families.h"

namespace vaelo::platform::qt {

class QtFontFamilies final : public FontFamilies {
public:
    std::vector<FontFamily> Installed() override;
    std::u16string DefaultFace() override;
    std::u16string Resolve(const std::u16string& face) override;
};

// The same lookups for the Qt backend's own use (font creation), without a role object.
QString DefaultFamily();
QString ResolveFamily(const std::u16string& face);

}  // namespace vaelo::platform::qt
