// The drawing surface of the Qt backend, drawn on at any time. It is one of two kinds:
//  - an image that the surface owns, presented (or saved) by whoever holds it: dialogs'
//    owner-drawn controls, the book tools' pictures, tests;
//  - a window's: the steps drawn are kept, in order, until the window's next paint event
//    replays them onto Qt's backing store (Replay). The window's pixels live only there, so a
//    page turn costs no copy of a second picture and no memory for one. What Qt asks the
//    window to paint that no kept step covers (a grab, a child moved away, a first show) the
//    program paints whole again (StartOver).
//
// Every coordinate the program hands in or reads back is in logical pixels; the image itself
// holds ratio × as many device pixels each way (the screen's device pixel ratio), so text and
// lines are drawn at the screen's own resolution instead of being enlarged afterwards. Glyph
// positions and advances stay whole logical pixels, so measuring agrees with drawing at every
// ratio.
//
// Text does not go through Qt's text layout. That layout would reorder right-to-left runs and
// shape them, and the program has already put its text into display order; reordering it again
// would mirror every Hebrew line. So each font maps characters to glyphs itself (QRawFont),
// rounds every advance to whole pixels, keeps them in a table filled a page at a time, and
// places the glyphs left to right at those positions. Measuring reads the same table, so the
// width a measurement reports is exactly the width drawn.
//
//  [X] Fonts by face, pixel height (0: 16 px; negative: its magnitude) and weight; the face
//      goes through the face lookup of qt_font_families.h (an empty or unknown face is the
//      Hebrew default: a culmus family when installed).
//  [X] Characters the font lacks come from the Hebrew face or DejaVu Sans, else a box; the box
//      is measured as it is drawn.
//  [X] Text measured and drawn in string order, no bidirectional reordering, no shaping.
//  [X] Solid pens and brushes, stock white and black brushes, Select / DeleteObject rules.
//  [X] Opaque and transparent text background, text and background colours.
//  [X] FillRect, DrawRectangle (right and bottom edges exclusive), 9 × 9 bitmap copies.
//  [X] DpiY from the screen (96 without one). The families are a role of their own
//      (qt_font_families.h).
//  [X] Drawing at a device pixel ratio (1, 1.5, 2, ...): sizes and positions stay logical.
//  [X] What was drawn since the holder last looked (TakeDrawn); a fill over pixels that hold
//      its colour already leaves them be.
//  [ ] Surrogate pairs: each unit is drawn as a box (the letter code never makes them).
//
// Fonts need a QGuiApplication (or QApplication). Without one, font creation fails and text
// measures 0 wide and draws nothing; fills and rectangles still work.
#pragma once

#include <QImage>
#include <QRegion>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <utility>
#include <vector>

#include "platform/object_table.h"
#include "platform/surface.h"

class QFont;
class QPainter;

namespace vaelo::platform::qt {

class QtFont;

class QtSurface final : public Surface {
  public:
    // A white width × height image in logical pixels (sizes below 0 count as 0), drawn at the
    // device pixel ratio `ratio` (one outside 0..16 counts as 1), with a stock font, a black
    // pen and the white brush selected.
    enum class Kind { kImage, kWindow };
    QtSurface(int width, int height, double ratio = 1.0, Kind kind = Kind::kImage);
    ~QtSurface() override;
    QtSurface(const QtSurface&) = delete;
    QtSurface& operator=(const QtSurface&) = delete;

    // Keeps what is drawn in the part both sizes share; a new area is white. A ratio of 0
    // keeps the current one.
    void Resize(int width, int height, double ratio = 0);
    double Ratio() const { return ratio_; }
    // The image, for presenting and for saving: Width() × Ratio() device pixels wide, with
    // the ratio set on it so that a QPainter places it at its logical size. A window's
    // surface has none (a null image).
    const QImage& Image() const { return image_; }

    // A window's surface: draws the steps kept since the last replay, in order, with `painter`
    // (on the window, in logical pixels), and forgets them, unless told to keep them (a
    // replay on a grab of the window).
    static constexpr bool kKeepSteps = true;
    void Replay(QPainter& painter, bool keep = false);
    // A window's surface whose window must be painted whole by the program: the kept steps
    // are dropped and no tile is known, so the next fills draw every pixel again.
    void StartOver();
    // More steps were drawn than a window keeps between two paints (a window that is never
    // painted, such as a minimised one): they were dropped, and the window must be painted
    // whole again. Cleared by StartOver.
    bool Overflowed() const { return overflowed_; }
    // What a replay onto another device (a grab of the window) takes from the steps kept for
    // the screen: set them aside first, put them back after, and the screen still gets them.
    struct Kept;
    Kept SetAside();
    void PutBack(Kept&& kept);
    // What was drawn since the last call, in logical pixels (empty when nothing was): a
    // window shows that part of its surface again, and only then, instead of all of it after
    // every message it handles.
    QRegion TakeDrawn();
    // The QFont of a font made here, to hand to a widget; or nullptr.
    const QFont* FontOf(ObjectHandle font) const;

    // The family an empty face stands for.
    static QString DefaultFamily();
    static constexpr int kDefaultFontHeight = 16;

    int Width() const override { return width_; }
    int Height() const override { return height_; }

    ObjectHandle CreateFont(const std::u16string& face, int height, int weight,
                            bool underline = false) override;
    ObjectHandle CreatePen(Color color) override;
    ObjectHandle CreateSolidBrush(Color color) override;
    ObjectHandle GetStockBrush(StockBrush which) override;
    ObjectHandle Select(ObjectHandle object) override;
    bool DeleteObject(ObjectHandle object) override;

    TextMetrics GetTextMetrics() override;
    int FitCount(const char16_t* text, int count, int maxWidth) override;
    Size TextExtent(const char16_t* text, int count) override;

    void DrawTextCentered(const Rect& rect, const char16_t* text, int count) override;
    void DrawTextClipped(Point at, const Rect& clip, const char16_t* text, int count) override;
    void TextOut(Point at, const char16_t* text, int count) override;

    BackgroundMode SetBackgroundMode(BackgroundMode mode) override;
    Color SetTextColor(Color color) override;
    Color GetTextColor() const override { return textColor_; }
    Color SetBackgroundColor(Color color) override;

    void FillRect(const Rect& rect, ObjectHandle brush) override;
    void DrawRectangle(const Rect& rect) override;
    void CopyBitmap(Point at, const SmallBitmap& bitmap) override;

    int DpiY() const override;

  private:
    struct Object {
        ObjectKind kind = ObjectKind::Brush;
        Color color = 0;
        // Fonts only; null for the stock font (stockFont_). Shared with the kept steps that
        // draw in it, as the program may delete a font before its window paints.
        std::shared_ptr<QtFont> font;
        bool stock = false;
    };
    using Step = std::function<void(QPainter&)>;

    static std::unique_ptr<QtFont> MakeFont(const std::u16string& face, int height, int weight, bool underline);
    const std::shared_ptr<QtFont>& CurrentFont() const;
    Color ColorOf(ObjectHandle handle, Color otherwise) const;
    // Draws count characters with their top left at (x, y), inside clip, the background box
    // first when the mode is opaque.
    void DrawText(int x, int y, const QRect& clip, const char16_t* text, int count);
    void Fill(const Rect& rect, Color color);

    bool CanDraw() const;
    // Draws what may change `area`: on the image at once, or kept for the window's paint.
    void Paint(const QRect& area, Step step);
    // The same for an area already marked drawn.
    void Run(Step step);
    // Marks `area` drawn, its tiles no longer known to hold one colour.
    void Touch(const QRect& area);
    // Adds to drawn_, joining `area` with a rectangle when the one round both adds little
    // (the next line of a column): many small ones cost Qt more to copy and send, one by one,
    // than the pixels between them.
    void AddDrawn(const QRect& area);
    void ForgetTiles();

    QImage image_;
    int width_ = 0;
    int height_ = 0;
    double ratio_ = 1.0;
    // The surface in square tiles, each the one colour its pixels all hold or kMixed. A fill
    // leaves out the tiles that hold its colour already: a page cleared for the next one
    // repaints only where the last one drew, and only that part is shown again.
    static constexpr int kTile = 8;
    static constexpr std::uint32_t kMixed = 0xFFFFFFFF;
    std::vector<std::uint32_t> tiles_;
    int tilesWide_ = 0;
    int tilesHigh_ = 0;
    ObjectTable<Object> objects_;
    // The stock font is made on its first use: most surfaces draw only in fonts of their own,
    // and a font's set-up is a good part of the time to the first page.
    mutable std::shared_ptr<QtFont> stockFont_;
    Kind kind_ = Kind::kImage;
    std::vector<Step> steps_;  // a window's, since its last paint
    bool overflowed_ = false;
    // Drawn since TakeDrawn, as a few rectangles (see AddDrawn).
    std::vector<QRect> drawn_;
    mutable bool stockFontTried_ = false;
    Color textColor_ = kBlack;
    Color backgroundColor_ = kWhite;
    BackgroundMode mode_ = BackgroundMode::Opaque;
};

struct QtSurface::Kept {
    std::vector<Step> steps;
    std::vector<std::uint32_t> tiles;
    std::vector<QRect> drawn;
    bool overflowed = false;
};

}  // namespace vaelo::platform::qt
