// The font families installed on the desktop, and the face lookup every font request goes
// through. The font dialog lists the families; the surfaces turn a requested face name into
// the family text is drawn in, so the reader and `vaelo-book render` draw a stored face the
// same way.
//
// A family "covers Hebrew" (FontFamily::charset == kHebrewCharset) when it holds the 27
// letters U+05D0..U+05EA: that is the set the letter code draws at base 1488.
#pragma once

#include <string>
#include <vector>

#include "platform/surface.h"

namespace vaelo::platform {

class FontFamilies {
public:
    virtual ~FontFamilies() = default;
    // Every installed family once, in the desktop's own order.
    virtual std::vector<FontFamily> Installed() = 0;
    // The family text is drawn in when no face is asked for: one that covers Hebrew.
    virtual std::u16string DefaultFace() = 0;
    // The family a requested face name is drawn in (ResolveFace over Installed()).
    virtual std::u16string Resolve(const std::u16string& face) = 0;
};

// The face lookup. A requested face (up to its first zero unit) names:
//   - the installed family of that name, compared without regard to case;
//   - else the first family, in case-blind name order, whose name begins with it (the font
//     dialog selects a stored face the same way);
//   - else, and for an empty face, defaultFace: a name that no family carries (a face from
//     another machine, a hand-edited settings file) is drawn in a face that covers Hebrew,
//     never left to the desktop's font matcher, which may pick a face without Hebrew letters.
std::u16string ResolveFace(const std::vector<FontFamily>& installed, const std::u16string& face,
                           const std::u16string& defaultFace);

// Whether a begins with b, comparing without regard to case (ASCII letters and the letters a
// face name shares with the Latin-1 range).
bool StartsWithNoCase(const std::u16string& a, const std::u16string& b);
// Case-blind order of face names, ties broken by the exact units so the order is total.
bool FaceNameLess(const std::u16string& a, const std::u16string& b);

}  // namespace vaelo::platform
