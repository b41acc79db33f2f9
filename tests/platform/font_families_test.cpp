#include <QFontDatabase>
#include <QRawFont>
#include <gtest/gtest.h>

#include "platform/font_families.h"
#include "platform/headless/headless_font_families.h"
#include "platform/headless/headless_platform.h"
#include "platform/optional.h"
#include "platform/platform.h"
#include "platform/qt/qt_desktop.h"
#include "platform/qt/qt_font_families.h"
#include "qt_test_app.h"

namespace vaelo::platform {
namespace {

TEST(FontFamilies, LookupTakesTheNamedFamilyThenABeginningThenTheDefault) {
    const std::vector<FontFamily> installed = {
        {u"Miriam Mono CLM", kHebrewCharset}, {u"Frank Ruehl CLM", kHebrewCharset},
        {u"Frank", 0}, {u"Miriam CLM", kHebrewCharset}, {u"DejaVu Serif", 0}};
    struct Case {
        std::u16string face;
        std::u16string family;
    };
    const Case cases[] = {
        {u"", u"Default He"},
        {u"dejavu serif", u"DejaVu Serif"},  // case does not count
        {u"Frank", u"Frank"},                // the named family before a longer one
        {u"Miriam", u"Miriam CLM"},          // of several beginnings, the first by name
        {std::u16string(u"DejaVu\0Sans", 11), u"DejaVu Serif"},  // ends at the first zero
        {u"Arial", u"Default He"},           // nothing begins so: a Hebrew face, not a guess
        {u"Frank Ruehl CLM Bold", u"Default He"},
    };
    for (const Case& c : cases) EXPECT_EQ(ResolveFace(installed, c.face, u"Default He"), c.family);
    headless::HeadlessFontFamilies headless;
    EXPECT_EQ(headless.Resolve(u"Courier"), headless.DefaultFace());
    EXPECT_EQ(headless.Resolve(u"HEADLESS se"), u"Headless Serif");
}

bool HoldsHebrewLetters(const QString& family) {
    QFont font(family);
    font.setPixelSize(20);
    const QRawFont raw = QRawFont::fromFont(font);
    if (!raw.isValid()) return false;
    for (char16_t c = 0x05D0; c <= 0x05EA; ++c)
        if (!raw.supportsCharacter(QChar(c))) return false;
    return true;
}

// The Hebrew mark must mean what the reader needs of it: the family draws every letter of the
// base 1488 itself. Checked on every family of this machine, both ways.
TEST(QtFontFamilies, TheHebrewMarkAgreesWithTheLettersEachFamilyHolds) {
    testing::QtTestApp();
    qt::QtFontFamilies families;
    const std::vector<FontFamily> installed = families.Installed();
    ASSERT_FALSE(installed.empty());
    int hebrew = 0;
    int others = 0;
    for (const FontFamily& f : installed) {
        const QString name = QString::fromStdU16String(f.faceName);
        // A family Qt lists without any regular face may be drawn from another one.
        if (QRawFont::fromFont(QFont(name)).familyName().compare(name, Qt::CaseInsensitive) != 0) continue;
        EXPECT_EQ(f.charset == kHebrewCharset, HoldsHebrewLetters(name)) << name.toStdString();
        ++(f.charset == kHebrewCharset ? hebrew : others);
    }
    // The set-up scripts install culmus (Hebrew) and DejaVu, whose serif family has none.
    EXPECT_GT(hebrew, 0);
    EXPECT_GT(others, 0);
}

TEST(QtFontFamilies, TheDefaultAndEveryUnknownFaceCoverHebrew) {
    testing::QtTestApp();
    qt::QtFontFamilies families;
    const std::u16string defaultFace = families.DefaultFace();
    EXPECT_TRUE(HoldsHebrewLetters(QString::fromStdU16String(defaultFace)));
    EXPECT_EQ(families.Resolve(u""), defaultFace);
    EXPECT_EQ(families.Resolve(u"No Such Face On This Machine"), defaultFace);
    EXPECT_EQ(families.Resolve(u"dejavu serif"), u"DejaVu Serif");
}

// The role as the program reaches it, on both backends: the families include the default face,
// which covers Hebrew, and a face no family has comes back as the default.
struct HeadlessRole {
    headless::HeadlessPlatform platform;
};
struct QtRole {
    QtRole() { testing::QtTestApp(); }
    headless::HeadlessPlatform base;  // the roles the desktop ones stand on
    std::unique_ptr<qt::QtDesktop> desktop = std::make_unique<qt::QtDesktop>();
};

template <class B>
class FontFamiliesContract : public ::testing::Test {
protected:
    B backend;
};
using Backends = ::testing::Types<HeadlessRole, QtRole>;
TYPED_TEST_SUITE(FontFamiliesContract, Backends);

TYPED_TEST(FontFamiliesContract, TheDefaultIsAnInstalledHebrewFamily) {
    const auto installed = InstalledFontFamilies();
    ASSERT_TRUE(installed.has_value());
    FontFamilies& role = *Current().fontFamilies;
    const std::u16string face = role.DefaultFace();
    const auto it = std::find_if(installed->begin(), installed->end(),
                                 [&](const FontFamily& f) { return f.faceName == face; });
    ASSERT_NE(it, installed->end());
    EXPECT_EQ(it->charset, kHebrewCharset);
    EXPECT_EQ(role.Resolve(u"Surely Not Installed"), face);
    EXPECT_EQ(role.Resolve(installed->back().faceName), installed->back().faceName);
}

TEST(FontFamiliesContract, WithoutTheRoleThereAreNoFamiliesToList) {
    headless::HeadlessPlatform platform;
    Current().fontFamilies = nullptr;
    EXPECT_FALSE(InstalledFontFamilies().has_value());
}

}  // namespace
}  // namespace vaelo::platform
