/*
 * Implements a Surface that measures text by fixed rules and records each call as a line in log_.
 * Fonts, pens and brushes live in an ObjectTable that tracks which one of each kind is selected.
 * Measurements read the selected font's height through CurrentFontHeight, and text lines name that
 * font and the current text colour. Tests set failCreation and the wide characters and read the
 * counters; Drawing filters the log to the lines that paint.
 */
#include "platform/headless/headless_surface.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>

#include "platform/utf.h"

namespace vaelo::platform::headless {
namespace {

std::string Hex(Color c) {
    char buf[16];
    // At least six hex digits, so black prints as 0x000000.
    std::snprintf(buf, sizeof buf, "0x%06X", c);
    return buf;
}

std::string RectText(const Rect& r) {
    return "[" + std::to_string(r.left) + "," + std::to_string(r.top) + "," +
           std::to_string(r.right) + "," + std::to_string(r.bottom) + "]";
}

}  // namespace

HeadlessSurface::HeadlessSurface(int width, int height) : width_(width), height_(height) {
    // The objects are added and selected through the table directly, so a new surface starts with
    // an empty log.
    Object font{ObjectKind::Font, 0, kDefaultFontHeight, kWeightNormal};
    font.stock = true;
    objects_.Select(objects_.Add(font));
    Object pen{ObjectKind::Pen, kBlack};
    pen.stock = true;
    objects_.Select(objects_.Add(pen));
    objects_.Select(GetStockBrush(StockBrush::White));
}

int HeadlessSurface::LiveObjects() const { return objects_.Live(); }

std::string HeadlessSurface::Name(ObjectHandle h) const {
    // Stock objects all print as "stock", whatever their handle.
    if (objects_.IsStock(h)) return "stock";
    return "#" + std::to_string(h);
}

std::string HeadlessSurface::Describe(const char16_t* text, int count) const {
    return "\"" + ToUtf8(std::u16string_view(text, count > 0 ? count : 0)) + "\"";
}

ObjectHandle HeadlessSurface::CreateFont(const std::u16string& face, int height, int weight,
                                         bool underline) {
    // Unlike pens and brushes, a failed font creation leaves a log line.
    if (failCreation) {
        log_.push_back("CreateFont failed");
        return kNoObject;
    }
    ++fontsCreated_;
    // The stored height turns 0 into 12 and -16 into 16 (CharWidth 8), while the log keeps the
    // height as asked, -16.
    const int h = height == 0 ? kDefaultFontHeight : std::abs(height);
    // Only the first 32 units of the face are stored, and underline is not stored; the log line
    // shows the whole face.
    const ObjectHandle handle = objects_.Add({ObjectKind::Font, 0, h, weight, face.substr(0, 32), false});
    log_.push_back("CreateFont face=\"" + ToUtf8(face) + "\" height=" + std::to_string(height) +
                   " weight=" + std::to_string(weight) + (underline ? " underline" : "") + " -> " +
                   Name(handle));
    return handle;
}

ObjectHandle HeadlessSurface::CreatePen(Color color) {
    if (failCreation) return kNoObject;
    const ObjectHandle handle = objects_.Add({ObjectKind::Pen, color});
    log_.push_back("CreatePen " + Hex(color) + " -> " + Name(handle));
    return handle;
}

ObjectHandle HeadlessSurface::CreateSolidBrush(Color color) {
    if (failCreation) return kNoObject;
    const ObjectHandle handle = objects_.Add({ObjectKind::Brush, color});
    log_.push_back("CreateSolidBrush " + Hex(color) + " -> " + Name(handle));
    return handle;
}

ObjectHandle HeadlessSurface::GetStockBrush(StockBrush which) {
    // A white brush for StockBrush::White, and a black one for any other.
    return objects_.Stock(which, [which] { return Object{ObjectKind::Brush, which == StockBrush::White ? kWhite : kBlack}; });
}

ObjectHandle HeadlessSurface::Select(ObjectHandle object) {
    // An unknown handle selects nothing and writes no line; a line reads, for example, "Select #5
    // -> stock".
    if (!objects_.Find(object)) return kNoObject;
    const ObjectHandle previous = objects_.Select(object);
    log_.push_back("Select " + Name(object) + " -> " + Name(previous));
    return previous;
}

bool HeadlessSurface::DeleteObject(ObjectHandle object) {
    switch (objects_.Delete(object)) {
        // Unknown and stock handles fail without a log line.
        case ObjectTable<Object>::Deletion::kUnknownOrStock:
            return false;
        // A selected object must be swapped out before it can be deleted.
        case ObjectTable<Object>::Deletion::kSelected:
            log_.push_back("DeleteObject " + Name(object) + " refused: selected");
            return false;
        case ObjectTable<Object>::Deletion::kDeleted:
            break;
    }
    log_.push_back("DeleteObject " + Name(object));
    return true;
}

int HeadlessSurface::CurrentFontHeight() const {
    const Object* font = objects_.SelectedObject(ObjectKind::Font);
    return font ? font->fontHeight : kDefaultFontHeight;
}

TextMetrics HeadlessSurface::GetTextMetrics() {
    const int h = CurrentFontHeight();
    return {h, h};
}

int HeadlessSurface::TextWidth(const char16_t* text, int count, int fontHeight) const {
    // Each character counts h / 2, and each one found in wide_ adds the rest up to h. With h = 12
    // and wide "b", "abc" is 6 + 12 + 6 = 24. A null text counts only narrow widths.
    int w = std::max(count, 0) * CharWidth(fontHeight);
    if (!wide_.empty() && text != nullptr)
        for (int k = 0; k < count; ++k)
            if (wide_.find(text[k]) != std::u16string::npos) w += fontHeight - CharWidth(fontHeight);
    return w;
}

int HeadlessSurface::FitCount(const char16_t* text, int count, int maxWidth) {
    ++fitCalls_;
    // fitCalls_ is counted before this check, so empty or zero-width calls still count.
    if (count <= 0 || maxWidth <= 0) return 0;
    const int h = CurrentFontHeight();
    // With equal widths a division is enough: at h = 12, maxWidth 40 fits 40 / 6 = 6 characters,
    // at most count.
    if (wide_.empty() || text == nullptr) return std::min(count, maxWidth / CharWidth(h));
    int fit = 0;
    while (fit < count && TextWidth(text, fit + 1, h) <= maxWidth) ++fit;
    return fit;
}

Size HeadlessSurface::TextExtent(const char16_t* text, int count) {
    ++extentCalls_;
    const int h = CurrentFontHeight();
    return {TextWidth(text, count, h), h};
}

void HeadlessSurface::DrawTextCentered(const Rect& rect, const char16_t* text, int count) {
    const int h = CurrentFontHeight();
    const int w = TextWidth(text, count, h);
    // Four characters at h = 12 (w = 24) in a rectangle 100 wide and 20 high at (0,0) start at
    // (38,4). Text wider than the rectangle starts left of it.
    const int x = rect.left + (rect.Width() - w) / 2;
    const int y = rect.top + (rect.Height() - h) / 2;
    log_.push_back("DrawText " + RectText(rect) + " at (" + std::to_string(x) + "," +
                   std::to_string(y) + ") font=" + Name(objects_.Selected(ObjectKind::Font)) + " color=" + Hex(textColor_) +
                   " " + Describe(text, count));
}

void HeadlessSurface::DrawTextClipped(Point at, const Rect& clip, const char16_t* text,
                                      int count) {
    // The point is logged as given, in the same "DrawText" form as centred text, so Drawing keeps
    // both.
    log_.push_back("DrawText " + RectText(clip) + " at (" + std::to_string(at.x) + "," +
                   std::to_string(at.y) + ") font=" + Name(objects_.Selected(ObjectKind::Font)) + " color=" + Hex(textColor_) +
                   " " + Describe(text, count));
}

void HeadlessSurface::TextOut(Point at, const char16_t* text, int count) {
    // The background colour appears only in opaque mode, which is the mode a new surface starts
    // in.
    log_.push_back("TextOut (" + std::to_string(at.x) + "," + std::to_string(at.y) +
                   ") font=" + Name(objects_.Selected(ObjectKind::Font)) + " color=" + Hex(textColor_) +
                   (mode_ == BackgroundMode::Opaque ? " on " + Hex(backgroundColor_) : "") + " " +
                   Describe(text, count));
}

BackgroundMode HeadlessSurface::SetBackgroundMode(BackgroundMode mode) {
    // Each setter logs the new value even when it equals the old one, and returns the old one.
    const BackgroundMode previous = mode_;
    mode_ = mode;
    log_.push_back(std::string("BackgroundMode ") +
                   (mode == BackgroundMode::Opaque ? "opaque" : "transparent"));
    return previous;
}

Color HeadlessSurface::SetTextColor(Color color) {
    const Color previous = textColor_;
    textColor_ = color;
    log_.push_back("TextColor " + Hex(color));
    return previous;
}

Color HeadlessSurface::SetBackgroundColor(Color color) {
    const Color previous = backgroundColor_;
    backgroundColor_ = color;
    log_.push_back("BackgroundColor " + Hex(color));
    return previous;
}

void HeadlessSurface::FillRect(const Rect& rect, ObjectHandle brush) {
    const Object* found = objects_.Find(brush);
    // The brush passed in is used, not the selected one; an unknown handle, or one that is not a
    // brush, draws and logs nothing.
    if (!found || found->kind != ObjectKind::Brush) return;
    log_.push_back("FillRect " + RectText(rect) + " " + Hex(found->color));
}

void HeadlessSurface::DrawRectangle(const Rect& rect) {
    const Object* pen = objects_.SelectedObject(ObjectKind::Pen);
    const Object* brush = objects_.SelectedObject(ObjectKind::Brush);
    // With nothing selected of a kind, the line names black and white, the colours the constructor
    // selects.
    log_.push_back("Rectangle " + RectText(rect) + " pen=" +
                   (!pen ? std::string("black") : Hex(pen->color)) +
                   " brush=" +
                   (!brush ? std::string("white") : Hex(brush->color)));
}

void HeadlessSurface::CopyBitmap(Point at, const SmallBitmap&) {
    // Only the position is recorded, not the bitmap's contents.
    log_.push_back("CopyBitmap (" + std::to_string(at.x) + "," + std::to_string(at.y) + ")");
}

std::vector<std::string> HeadlessSurface::Drawing() const {
    std::vector<std::string> out;
    // The prefix "DrawText" covers both centred and clipped text; selections, creations, deletions
    // and colour or mode changes are left out.
    for (const auto& line : log_)
        if (line.starts_with("DrawText") || line.starts_with("TextOut") ||
            line.starts_with("FillRect") || line.starts_with("Rectangle") ||
            line.starts_with("CopyBitmap"))
            out.push_back(line);
    return out;
}

}  // namespace vaelo::platform::headless
