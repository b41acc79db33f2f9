#include "platform/qt/qt_surface.h"

#include <QColor>
#include <QFontDatabase>
#include <QGuiApplication>
#include <QPainter>
#include <QScreen>
#include <QtMath>
#include <algorithm>
#include <cstdlib>
#include <optional>
#include <string>

#include "platform/qt/qt_font.h"
#include "platform/qt/qt_font_families.h"

namespace vaelo::platform::qt {
namespace {

// Larger requests are clamped: a font a thousand pixels high already fills any window, and
// glyph caches for bigger ones cost memory for nothing.
constexpr int kMaxFontHeight = 1000;
constexpr int kMaxFaceUnits = 32;

QColor ToQColor(Color c) { return QColor(ColorRed(c), ColorGreen(c), ColorBlue(c)); }

QRect ToQRect(const Rect& r) { return QRect(r.left, r.top, r.Width(), r.Height()); }

bool HaveGuiApplication() {
    return qobject_cast<QGuiApplication*>(QCoreApplication::instance()) != nullptr;
}

QString FaceName(const std::u16string& face) {
    std::size_t n = 0;
    while (n < face.size() && n < kMaxFaceUnits && face[n] != 0) ++n;
    return QString::fromUtf16(face.data(), static_cast<qsizetype>(n));
}

}  // namespace

QString QtSurface::DefaultFamily() { return qt::DefaultFamily(); }

namespace {

double UsableRatio(double ratio) { return ratio > 0 && ratio <= 16 ? ratio : 1.0; }

// The device image for a logical size: every logical pixel fully covered, white.
QImage DeviceImage(int width, int height, double ratio) {
    QImage image(qCeil(std::max(width, 0) * ratio), qCeil(std::max(height, 0) * ratio),
                 QImage::Format_RGB32);
    image.setDevicePixelRatio(ratio);
    image.fill(Qt::white);
    return image;
}

}  // namespace

QtSurface::QtSurface(int width, int height, double ratio, Kind kind)
    : width_(std::max(width, 0)),
      height_(std::max(height, 0)),
      ratio_(UsableRatio(ratio)),
      kind_(kind) {
    if (kind_ == Kind::kImage) image_ = DeviceImage(width_, height_, ratio_);
    ForgetTiles();
    if (HaveGuiApplication()) objects_.Select(objects_.Add({ObjectKind::Font, 0, nullptr, true}));
    objects_.Select(objects_.Add({ObjectKind::Pen, kBlack, nullptr, true}));
    objects_.Select(GetStockBrush(StockBrush::White));
}

QtSurface::~QtSurface() = default;

void QtSurface::Resize(int width, int height, double ratio) {
    const double nextRatio = ratio > 0 ? UsableRatio(ratio) : ratio_;
    // The same size again (a window's first resize event repeats the size it was made with)
    // keeps the image: making a new one and copying the old into it is work for nothing.
    if (std::max(width, 0) == width_ && std::max(height, 0) == height_ && nextRatio == ratio_ &&
        (kind_ == Kind::kWindow || !image_.isNull()))
        return;
    if (kind_ == Kind::kImage) {
        QImage next = DeviceImage(width, height, nextRatio);
        if (!next.isNull() && !image_.isNull()) {
            QPainter painter(&next);
            painter.drawImage(0, 0, image_);
        }
        image_ = std::move(next);
    } else {
        // Qt paints a resized window whole, and its program draws all of it again.
        steps_.clear();
    }
    width_ = std::max(width, 0);
    height_ = std::max(height, 0);
    ratio_ = nextRatio;
    ForgetTiles();
    drawn_.assign(1, QRect(0, 0, width_, height_));
}

void QtSurface::AddDrawn(const QRect& area) {
    auto size = [](const QRect& a) { return static_cast<std::int64_t>(a.width()) * a.height(); };
    QRect r = area;
    for (std::size_t k = 0; k < drawn_.size();) {
        // Joined when the one rectangle round both adds little: the next line of a column
        // does, a rule or a status line across the whole width beside a column does not.
        const std::int64_t apart = size(r) + size(drawn_[k]);
        if (size(r | drawn_[k]) <= apart + apart / 4 + 4 * kTile * kTile) {
            r |= drawn_[k];
            drawn_[k] = drawn_.back();
            drawn_.pop_back();
            k = 0;  // the wider rectangle may meet one passed already
        } else {
            ++k;
        }
    }
    drawn_.push_back(r);
}

QRegion QtSurface::TakeDrawn() {
    QRegion region;
    for (const QRect& r : drawn_) region += r;
    drawn_.clear();
    return region;
}

void QtSurface::ForgetTiles() {
    tilesWide_ = (width_ + kTile - 1) / kTile;
    tilesHigh_ = (height_ + kTile - 1) / kTile;
    tiles_.assign(static_cast<std::size_t>(tilesWide_) * tilesHigh_, kMixed);
}

void QtSurface::Touch(const QRect& area) {
    // A pixel more on each side: at a ratio that is not whole, a device pixel on an edge may
    // stand partly in the tile beside.
    const QRect r = area.adjusted(-1, -1, 1, 1) & QRect(0, 0, width_, height_);
    if (r.isEmpty()) return;
    AddDrawn(r);
    for (int ty = r.top() / kTile; ty <= r.bottom() / kTile; ++ty)
        std::fill_n(tiles_.begin() + ty * tilesWide_ + r.left() / kTile,
                    r.right() / kTile - r.left() / kTile + 1, kMixed);
}

bool QtSurface::CanDraw() const {
    return kind_ == Kind::kWindow ? width_ > 0 && height_ > 0 : !image_.isNull();
}

void QtSurface::Paint(const QRect& area, Step step) {
    Touch(area);
    Run(std::move(step));
}

void QtSurface::Run(Step step) {
    if (kind_ == Kind::kImage) {
        QPainter painter(&image_);
        painter.setRenderHint(QPainter::TextAntialiasing);
        step(painter);
        return;
    }
    // A page is a few hundred steps; this many means the window has not painted for a long
    // while. Its program paints it whole when it does.
    constexpr std::size_t kMaxSteps = 1 << 16;
    if (overflowed_) return;
    if (steps_.size() >= kMaxSteps) {
        steps_.clear();
        steps_.shrink_to_fit();
        overflowed_ = true;
        return;
    }
    steps_.push_back(std::move(step));
}

void QtSurface::Replay(QPainter& painter, bool keep) {
    painter.setRenderHint(QPainter::TextAntialiasing);
    for (const Step& step : steps_) step(painter);
    if (!keep) steps_.clear();
}

void QtSurface::StartOver() {
    steps_.clear();
    overflowed_ = false;
    ForgetTiles();
}

QtSurface::Kept QtSurface::SetAside() {
    Kept kept{std::move(steps_), tiles_, std::move(drawn_), overflowed_};
    steps_.clear();
    drawn_.clear();
    return kept;
}

void QtSurface::PutBack(Kept&& kept) {
    steps_ = std::move(kept.steps);
    tiles_ = std::move(kept.tiles);
    drawn_ = std::move(kept.drawn);
    overflowed_ = kept.overflowed;
}

const std::shared_ptr<QtFont>& QtSurface::CurrentFont() const {
    static const std::shared_ptr<QtFont> none;
    const Object* font = objects_.SelectedObject(ObjectKind::Font);
    if (!font) return none;
    if (!font->stock) return font->font;
    if (!stockFontTried_) {
        stockFontTried_ = true;
        stockFont_ = MakeFont(u"", 0, kWeightNormal, false);
    }
    return stockFont_;
}

const QFont* QtSurface::FontOf(ObjectHandle font) const {
    const Object* o = objects_.Find(font);
    return o && o->font ? &o->font->Font() : nullptr;
}

Color QtSurface::ColorOf(ObjectHandle handle, Color otherwise) const {
    const Object* o = objects_.Find(handle);
    return o ? o->color : otherwise;
}

std::unique_ptr<QtFont> QtSurface::MakeFont(const std::u16string& face, int height, int weight, bool underline) {
    if (!HaveGuiApplication()) return nullptr;
    // The reader's face lookup: a face no installed family is named or begins with is drawn
    // in the Hebrew default, never in whatever the desktop's matcher would substitute.
    const QString family = ResolveFamily(FaceName(face).toStdU16String());
    const int pixels =
        height == 0 ? kDefaultFontHeight : std::min(std::abs(height), kMaxFontHeight);
    // 0 leaves the weight to the platform, as any other value out of range does.
    const int w = weight >= 1 && weight <= 1000 ? weight : kWeightNormal;
    return QtFont::Create(family, std::max(pixels, 1), w, underline);
}

ObjectHandle QtSurface::CreateFont(const std::u16string& face, int height, int weight,
                                   bool underline) {
    auto font = MakeFont(face, height, weight, underline);
    if (!font) return kNoObject;
    return objects_.Add({ObjectKind::Font, 0, std::move(font), false});
}

ObjectHandle QtSurface::CreatePen(Color color) {
    return objects_.Add({ObjectKind::Pen, color & 0xFFFFFF, nullptr, false});
}

ObjectHandle QtSurface::CreateSolidBrush(Color color) {
    return objects_.Add({ObjectKind::Brush, color & 0xFFFFFF, nullptr, false});
}

ObjectHandle QtSurface::GetStockBrush(StockBrush which) {
    return objects_.Stock(which, [which] {
        return Object{ObjectKind::Brush, which == StockBrush::White ? kWhite : kBlack, nullptr, true};
    });
}

ObjectHandle QtSurface::Select(ObjectHandle object) {
    return objects_.Select(object);
}

bool QtSurface::DeleteObject(ObjectHandle object) {
    return objects_.Delete(object) == ObjectTable<Object>::Deletion::kDeleted;
}

TextMetrics QtSurface::GetTextMetrics() {
    const QtFont* font = CurrentFont().get();
    if (!font) return {};
    return {font->Height(), font->MaxWidth()};
}

int QtSurface::FitCount(const char16_t* text, int count, int maxWidth) {
    QtFont* font = CurrentFont().get();
    if (!font || !text || count <= 0 || maxWidth < 0) return 0;
    return font->Fit(text, count, maxWidth);
}

Size QtSurface::TextExtent(const char16_t* text, int count) {
    QtFont* font = CurrentFont().get();
    if (!font) return {};
    if (!text || count <= 0) return {0, font->Height()};
    return {font->Width(text, count), font->Height()};
}

void QtSurface::DrawText(int x, int y, const QRect& clip, const char16_t* text, int count) {
    std::shared_ptr<QtFont> font = CurrentFont();
    if (!font || !text || count <= 0 || !CanDraw()) return;
    const QRect box(x, y, font->Width(text, count), font->Height());
    // A glyph may stand out of its advance, never by a whole line height.
    const int h = font->Height();
    const QRect area = box.adjusted(-h, -h, h, h) & clip;
    if (area.isEmpty()) return;
    std::optional<QColor> background;
    if (mode_ == BackgroundMode::Opaque) background = ToQColor(backgroundColor_);
    Paint(area, [font = std::move(font), x, y, clip, box, background, ink = ToQColor(textColor_),
                 chars = std::u16string(text, static_cast<std::size_t>(count))](QPainter& painter) {
        painter.save();
        painter.setClipRect(clip);
        if (background) painter.fillRect(box, *background);
        font->Draw(painter, x, y + font->Ascent(), chars.data(), static_cast<int>(chars.size()),
                   ink);
        painter.restore();
    });
}

void QtSurface::DrawTextCentered(const Rect& rect, const char16_t* text, int count) {
    QtFont* font = CurrentFont().get();
    if (!font || !text || count <= 0 || rect.Empty()) return;
    const int x = rect.left + (rect.Width() - font->Width(text, count)) / 2;
    const int y = rect.top + (rect.Height() - font->Height()) / 2;
    DrawText(x, y, ToQRect(rect), text, count);
}

void QtSurface::DrawTextClipped(Point at, const Rect& clip, const char16_t* text, int count) {
    if (clip.Empty()) return;
    DrawText(at.x, at.y, ToQRect(clip), text, count);
}

void QtSurface::TextOut(Point at, const char16_t* text, int count) {
    DrawText(at.x, at.y, QRect(0, 0, width_, height_), text, count);
}

BackgroundMode QtSurface::SetBackgroundMode(BackgroundMode mode) {
    const BackgroundMode previous = mode_;
    mode_ = mode;
    return previous;
}

Color QtSurface::SetTextColor(Color color) {
    const Color previous = textColor_;
    textColor_ = color & 0xFFFFFF;
    return previous;
}

Color QtSurface::SetBackgroundColor(Color color) {
    const Color previous = backgroundColor_;
    backgroundColor_ = color & 0xFFFFFF;
    return previous;
}

void QtSurface::Fill(const Rect& rect, Color color) {
    if (rect.Empty() || !CanDraw()) return;
    const QRect area = ToQRect(rect);
    const QColor fill = ToQColor(color);
    if (!QRect(0, 0, width_, height_).contains(area)) {
        Paint(area, [area, fill](QPainter& painter) { painter.fillRect(area, fill); });
        return;
    }
    // Row by row of tiles, the stretches of tiles that do not hold the colour yet; a row whose
    // stretches are the last row's makes those rectangles taller instead of new ones.
    std::vector<QRect> open, row;
    auto flush = [&] {
        for (const QRect& r : open) AddDrawn(r);
        if (!open.empty())
            Run([rects = open, fill](QPainter& painter) {
                for (const QRect& r : rects) painter.fillRect(r, fill);
            });
        open.clear();
    };
    const int left = area.left(), right = area.left() + area.width();
    const int top = area.top(), bottom = area.top() + area.height();
    for (int ty = top / kTile; ty * kTile < bottom; ++ty) {
        const int bandTop = std::max(top, ty * kTile),
                  bandBottom = std::min(bottom, ty * kTile + kTile);
        const bool rowCovered =
            top <= ty * kTile && std::min(height_, ty * kTile + kTile) <= bottom;
        row.clear();
        std::uint32_t* tile = tiles_.data() + ty * tilesWide_;
        for (int tx = left / kTile; tx * kTile < right; ++tx) {
            const bool covered =
                rowCovered && left <= tx * kTile && std::min(width_, tx * kTile + kTile) <= right;
            if (tile[tx] != color) {
                const int from = std::max(left, tx * kTile),
                          to = std::min(right, tx * kTile + kTile);
                if (!row.empty() && row.back().left() + row.back().width() == from)
                    row.back().setRight(to - 1);
                else
                    row.emplace_back(from, bandTop, to - from, bandBottom - bandTop);
                tile[tx] = covered ? color : kMixed;
            }
        }
        const bool same =
            row.size() == open.size() &&
            std::equal(row.begin(), row.end(), open.begin(), [&](const QRect& a, const QRect& b) {
                return a.left() == b.left() && a.width() == b.width() &&
                       b.top() + b.height() == bandTop;
            });
        if (same) {
            for (QRect& r : open) r.setBottom(bandBottom - 1);
        } else {
            flush();
            open.swap(row);
        }
    }
    flush();
}

void QtSurface::FillRect(const Rect& rect, ObjectHandle brush) {
    const Object* found = objects_.Find(brush);
    if (!found || found->kind != ObjectKind::Brush) return;
    Fill(rect, found->color);
}

void QtSurface::DrawRectangle(const Rect& rect) {
    if (rect.Empty()) return;
    // The one-pixel outline lies inside the rectangle, so it is the whole rectangle in the pen's
    // colour with the inside filled over it.
    Fill(rect, ColorOf(objects_.Selected(ObjectKind::Pen), kBlack));
    Fill({rect.left + 1, rect.top + 1, rect.right - 1, rect.bottom - 1}, ColorOf(objects_.Selected(ObjectKind::Brush), kWhite));
}

void QtSurface::CopyBitmap(Point at, const SmallBitmap& bitmap) {
    constexpr int n = SmallBitmap::kSide;
    if (ratio_ != 1.0 || kind_ == Kind::kWindow) {
        // Each bitmap pixel becomes a block of device pixels, edges on the same grid as fills.
        QImage small(n, n, QImage::Format_RGB32);
        for (int y = 0; y < n; ++y)
            for (int x = 0; x < n; ++x) {
                const Color c = bitmap.pixels[y * n + x];
                small.setPixel(x, y, qRgb(ColorRed(c), ColorGreen(c), ColorBlue(c)));
            }
        if (!CanDraw()) return;
        const QRect area(at.x, at.y, n, n);
        Paint(area, [area, small](QPainter& painter) { painter.drawImage(area, small); });
        return;
    }
    Touch(QRect(at.x, at.y, n, n));
    for (int y = 0; y < n; ++y) {
        const int py = at.y + y;
        if (py < 0 || py >= image_.height()) continue;
        for (int x = 0; x < n; ++x) {
            const int px = at.x + x;
            if (px < 0 || px >= image_.width()) continue;
            const Color c = bitmap.pixels[y * n + x];
            image_.setPixel(px, py, qRgb(ColorRed(c), ColorGreen(c), ColorBlue(c)));
        }
    }
}

int QtSurface::DpiY() const {
    if (HaveGuiApplication())
        if (const QScreen* screen = QGuiApplication::primaryScreen())
            return qRound(screen->logicalDotsPerInchY());
    return 96;
}

}  // namespace vaelo::platform::qt
