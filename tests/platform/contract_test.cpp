// The drawing and settings contract that the program relies on, run against every backend:
// what a test proves on the headless surface must also hold on the Qt one.
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>

#include "platform/headless/headless_surface.h"
#include "platform/qt/qt_surface.h"
#include "platform/settings_file.h"
#include "tests/platform/qt_test_app.h"

namespace vaelo::platform {
namespace {

// Only the Qt surface needs the test application first; if constexpr keeps that call out of the
// headless instantiation.
template <class S>
std::unique_ptr<Surface> MakeSurface(int width, int height) {
    if constexpr (std::is_same_v<S, qt::QtSurface>) vaelo::testing::QtTestApp();
    return std::make_unique<S>(width, height);
}

template <class S>
class SurfaceContract : public ::testing::Test {
  protected:
    // 200 by 100 pixels for every typed test; dc below is bound after it because of declaration
    // order.
    std::unique_ptr<Surface> surface = MakeSurface<S>(200, 100);
    Surface& dc = *surface;
};

using Backends = ::testing::Types<headless::HeadlessSurface, qt::QtSurface>;
TYPED_TEST_SUITE(SurfaceContract, Backends);

// Hebrew letters with spaces, and a Latin string with digits, so measuring is tried on both
// scripts.
const std::u16string kHebrew = u"םולש רפס הז";
const std::u16string kLatin = u"Reader 42";

// Horizontal extent of the first n units of s; an n of 0 measures the empty prefix.
int Width(Surface& dc, const std::u16string& s, int n) { return dc.TextExtent(s.data(), n).cx; }

TYPED_TEST(SurfaceContract, EmptyTextIsZeroWideAndWidthsGrowWithTheString) {
    Surface& dc = this->dc;
    const TextMetrics metrics = dc.GetTextMetrics();
    EXPECT_GT(metrics.height, 0);
    EXPECT_GT(metrics.maxCharWidth, 0);
    // Empty text measures zero wide yet still one line high.
    EXPECT_EQ(dc.TextExtent(u"", 0), (Size{0, metrics.height}));
    for (const auto& s : {kHebrew, kLatin}) {
        for (int n = 1; n <= static_cast<int>(s.size()); ++n) {
            const Size extent = dc.TextExtent(s.data(), n);
            // Each added unit, spaces included, must widen the prefix strictly; the FitCount test
            // relies on this to make its boundaries exact.
            EXPECT_GT(extent.cx, Width(dc, s, n - 1)) << "prefix " << n;
            EXPECT_EQ(extent.cy, metrics.height);
        }
    }
}

TYPED_TEST(SurfaceContract, FitCountIsTheLongestPrefixThatFits) {
    Surface& dc = this->dc;
    const std::u16string& s = kHebrew;
    const int count = static_cast<int>(s.size());
    const int full = Width(dc, s, count);
    // Limits below zero, at zero, one pixel either side of the 3-unit prefix and of the whole
    // string, and far beyond it. With maxWidth = Width(3) the fit must be 3, because Width(4) is
    // strictly larger; with Width(3) - 1 it must be 2.
    for (int maxWidth : {-5, 0, 1, Width(dc, s, 3) - 1, Width(dc, s, 3), Width(dc, s, 3) + 1,
                         full - 1, full, full + 100}) {
        const int fit = dc.FitCount(s.data(), count, maxWidth);
        SCOPED_TRACE(maxWidth);
        ASSERT_GE(fit, 0);
        ASSERT_LE(fit, count);
        // A negative limit is held to the same bound as zero, so only the empty prefix may fit.
        EXPECT_LE(Width(dc, s, fit), std::max(maxWidth, 0));
        if (fit < count) {
            // If not all units fit, one more must overflow, which makes fit the longest prefix
            // that fits.
            EXPECT_GT(Width(dc, s, fit + 1), maxWidth);
        }
    }
    EXPECT_EQ(dc.FitCount(s.data(), 0, 1000), 0);
}

TYPED_TEST(SurfaceContract, ABiggerFontMeasuresBiggerAndNegativeHeightIsItsMagnitude) {
    Surface& dc = this->dc;
    SurfaceObject small(dc, dc.CreateFont(u"", 12, kWeightNormal));
    SurfaceObject large(dc, dc.CreateFont(u"", 30, kWeightBold));
    // A negative height must give the font of its magnitude: equal in line height and width to the
    // 30-unit bold font.
    SurfaceObject negative(dc, dc.CreateFont(u"", -30, kWeightBold));
    ASSERT_TRUE(small && large && negative);
    // Measures while the font is selected through the scope: the line height and the width of the
    // first five units.
    auto measure = [&](ObjectHandle font) {
        SelectScope scope(dc, font);
        return std::pair(dc.GetTextMetrics().height, Width(dc, kHebrew, 5));
    };
    const auto [smallHeight, smallWidth] = measure(small.Get());
    const auto [largeHeight, largeWidth] = measure(large.Get());
    EXPECT_GT(largeHeight, smallHeight);
    EXPECT_GT(largeWidth, smallWidth);
    EXPECT_EQ(measure(negative.Get()), measure(large.Get()));
}

TYPED_TEST(SurfaceContract, SelectReturnsThePreviousObjectOfItsKind) {
    Surface& dc = this->dc;
    SurfaceObject font(dc, dc.CreateFont(u"", 20, kWeightNormal));
    SurfaceObject pen(dc, dc.CreatePen(kRed));
    SurfaceObject brush(dc, dc.CreateSolidBrush(kYellow));
    ASSERT_TRUE(font && pen && brush);
    // Select the new object, select it again, then restore the previous one twice; each call must
    // return what was selected of that kind just before it, so every pass ends with the surface as
    // it began.
    for (ObjectHandle object : {font.Get(), pen.Get(), brush.Get()}) {
        const ObjectHandle previous = dc.Select(object);
        ASSERT_NE(previous, kNoObject) << "a new surface has an object of every kind selected";
        EXPECT_EQ(dc.Select(object), object);  // selecting it again hands it back
        EXPECT_EQ(dc.Select(previous), object);
        EXPECT_EQ(dc.Select(previous), previous);
    }
    // The kinds are kept apart: a pen does not replace the font.
    const ObjectHandle oldFont = dc.Select(font.Get());
    const ObjectHandle oldPen = dc.Select(pen.Get());
    EXPECT_EQ(dc.Select(oldFont), font.Get());
    EXPECT_EQ(dc.Select(oldPen), pen.Get());
    // Nothing and unknown handles change nothing.
    EXPECT_EQ(dc.Select(kNoObject), kNoObject);
    EXPECT_EQ(dc.Select(0xBADBAD), kNoObject);
    // Handing back oldFont shows that neither of the two calls above replaced the selected font.
    EXPECT_EQ(dc.Select(oldFont), oldFont);
}

TYPED_TEST(SurfaceContract, DeleteRefusesSelectedAndStockObjects) {
    Surface& dc = this->dc;
    const ObjectHandle pen = dc.CreatePen(kBlue);
    const ObjectHandle font = dc.CreateFont(u"", 14, kWeightNormal);
    ASSERT_NE(pen, kNoObject);
    ASSERT_NE(font, kNoObject);
    for (ObjectHandle object : {pen, font}) {
        const ObjectHandle previous = dc.Select(object);
        // A selected object cannot be deleted; restoring the previous one lets the delete succeed.
        EXPECT_FALSE(dc.DeleteObject(object));
        dc.Select(previous);
        EXPECT_TRUE(dc.DeleteObject(object));
        EXPECT_FALSE(dc.DeleteObject(object));
        EXPECT_EQ(dc.Select(object), kNoObject) << "a deleted object is gone";
    }
    const ObjectHandle white = dc.GetStockBrush(StockBrush::White);
    const ObjectHandle black = dc.GetStockBrush(StockBrush::Black);
    EXPECT_NE(white, black);
    // A stock brush is one handle per kind, returned again on each request, and it cannot be
    // deleted.
    EXPECT_EQ(dc.GetStockBrush(StockBrush::Black), black);
    EXPECT_FALSE(dc.DeleteObject(black));
    EXPECT_FALSE(dc.DeleteObject(kNoObject));
}

TYPED_TEST(SurfaceContract, ColoursAndModeReturnThePreviousValue) {
    Surface& dc = this->dc;
    // A new surface starts with black text, a white background and opaque mode; each setter
    // returns the value it replaces.
    EXPECT_EQ(dc.GetTextColor(), kBlack);
    EXPECT_EQ(dc.SetTextColor(kBlue), kBlack);
    EXPECT_EQ(dc.GetTextColor(), kBlue);
    EXPECT_EQ(dc.SetTextColor(kNavy), kBlue);
    EXPECT_EQ(dc.SetBackgroundColor(kYellow), kWhite);
    EXPECT_EQ(dc.SetBackgroundColor(kWhite), kYellow);
    EXPECT_EQ(dc.SetBackgroundMode(BackgroundMode::Transparent), BackgroundMode::Opaque);
    EXPECT_EQ(dc.SetBackgroundMode(BackgroundMode::Opaque), BackgroundMode::Transparent);
}

TYPED_TEST(SurfaceContract, DpiIsSet) {
    EXPECT_GT(this->dc.DpiY(), 0);
}

// Settings: a value comes back with its type from the memory store and from the file store,
// also once the file is read again.
class SettingsContract : public ::testing::TestWithParam<bool> {
  protected:
    // The directory name carries the process id and the store kind, so concurrent test processes
    // and the two parameters never share files; leftovers from an earlier run are removed first.
    void SetUp() override {
        dir_ = std::filesystem::temp_directory_path() /
               ("vaelo-contract-" + std::to_string(::getpid()) + (GetParam() ? "-file" : "-mem"));
        std::filesystem::remove_all(dir_);
    }
    void TearDown() override { std::filesystem::remove_all(dir_); }

    // The file store is returned through its MemorySettingsStore base; each call makes a new
    // store, so for the file parameter a second Open reads what the first wrote to disk.
    std::unique_ptr<MemorySettingsStore> Open() {
        if (!GetParam()) return std::make_unique<MemorySettingsStore>();
        return std::make_unique<FileSettingsStore>((dir_ / "settings.vreg").string());
    }
    std::filesystem::path dir_;
};

TEST_P(SettingsContract, ValuesRoundTripWithTheirType) {
    // Edge values of each type: zero and the largest 32-bit number; an empty string and one with
    // quotes, a backslash, an equals sign and a newline; empty bytes and bytes with zero, 0xFF, a
    // newline and '='. Each is written under its own name, V0 to V5.
    const SettingValue values[] = {
        SettingValue::Number(0),   SettingValue::Number(0xFFFFFFFF),
        SettingValue::String(u""), SettingValue::String(u"David CLM \"ספר\" \\ =\n"),
        SettingValue::Bytes({}),   SettingValue::Bytes({0, 1, 0xFF, '\n', '='}),
    };
    auto store = Open();
    for (std::size_t i = 0; i < std::size(values); ++i)
        ASSERT_TRUE(store->Write("Software\\Tarvenco\\Vaelo", "V" + std::to_string(i), values[i]));
    // A parent of a written key exists, and the key path is matched without regard to case.
    EXPECT_TRUE(store->KeyExists("software\\tarvenco"));
    auto check = [&](const MemorySettingsStore& s) {
        for (std::size_t i = 0; i < std::size(values); ++i)
            EXPECT_EQ(s.Read("SOFTWARE\\Tarvenco\\Vaelo", "v" + std::to_string(i)), values[i]) << i;
        EXPECT_EQ(s.Read("Software\\Tarvenco\\Vaelo", "Missing"), std::nullopt);
    };
    check(*store);
    // Only the file store can be read again from a fresh instance.
    if (GetParam()) check(*Open());
}

// Names the two instantiations Memory and File.
INSTANTIATE_TEST_SUITE_P(Stores, SettingsContract, ::testing::Values(false, true),
                         [](const auto& info) { return info.param ? "File" : "Memory"; });

}  // namespace
}  // namespace vaelo::platform
