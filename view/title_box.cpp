/*
 * Finds a document's title records and paints them centred in a framed box along the bottom of a
 * view. FindTitles turns each record found into a pointer and length inside the document's own
 * bytes. ShowTitleBox measures each title, cutting it to the view's width, and sizes the box from
 * the widest. It then draws three nested frames through DrawFrame, which shrinks the shared
 * rectangle each time, fills what is left and writes the lines one text height apart. The
 * background mode is put back at the end, and the font when the StyleSelection goes out of scope.
 */
#include "view/title_box.h"

#include <algorithm>

#include "view/layout.h"
#include "view/paint.h"

namespace vaelo::view {
namespace {

void Fill(TitleText* title, const content::Paragraph& record, const std::uint8_t* doc) {
    if (title == nullptr) return;
    title->text = doc + record.textOffset;
    title->length = record.textLength;
}

}  // namespace

void FindTitles(const content::Document& document, TitleText* first, TitleText* second) {
    // Both outputs are cleared before any check, so an empty document still leaves zero-length
    // titles.
    if (first) *first = TitleText{};
    if (second) *second = TitleText{};
    if (!document) return;
    const auto titles = content::FindTitleRecords(document.data(), document.length);
    if (titles.first) Fill(first, *titles.first, document.data());
    if (titles.second) Fill(second, *titles.second, document.data());
}

void DrawFrame(platform::Surface& surface, Rect& rect, Color color, int n) {
    platform::SurfaceObject pen(surface, surface.CreatePen(color));
    {
        platform::SelectScope selected(surface, pen.Get());
        for (int k = 0; k < n; ++k) {
            // The outline is drawn only if the pen could be made, but the rectangle still shrinks,
            // so the box keeps the same geometry either way.
            if (pen) surface.DrawRectangle(rect);
            rect = Rect{rect.left + 1, rect.top + 1, rect.right - 1, rect.bottom - 1};
        }
    }
    // The pen goes once the previous one is back in place (SurfaceObject's destructor).
}

void ShowTitleBox(TextView* view) {
    if (view == nullptr) return;
    TitleText titles[2];
    FindTitles(view->document, &titles[0], &titles[1]);
    if (titles[0].length == 0 && titles[1].length == 0) return;

    platform::Surface& surface = *view->surface;
    const Letters letters = ViewLetters(*view);
    StyleSelection fonts(*view);
    fonts.Select(content::ParaSizeSmall | StyleSetsColour);
    // Two lines only when both titles have bytes; a single title takes one line whichever slot it
    // is in.
    const int lines = titles[0].length != 0 && titles[1].length != 0 ? 2 : 1;
    const int th = surface.GetTextMetrics().height;
    const auto mode = surface.SetBackgroundMode(platform::BackgroundMode::Opaque);

    // A title wider than the view is cut to the bytes that fit in it.
    int widest = 0;
    for (TitleText& title : titles) {
        if (title.length == 0) continue;
        title.width = view->width;
        MeasureFit(surface, letters, title.text, &title.width, &title.length);
        widest = std::max(widest, title.width);
    }
    // For example, widest 200 and th 16 give 200 + 32 + 8 = 240, capped at the view's width.
    int w = widest + 2 * th + 8;
    if (w >= view->width) w = view->width;

    Rect box;
    box.left = view->left + (view->width - w) / 2;
    box.right = box.left + w;
    box.bottom = view->top + view->height - 2;
    // The box is lines * th + 10 pixels high, and the frames take 2 + 1 + 2 = 5 from each side, so
    // the inside is exactly lines * th high: 42 high outside, 32 inside for two lines of 16.
    box.top = view->top + view->height - lines * th - 12;
    const ColourSet& colours = *view->colours;
    DrawFrame(surface, box, colours.titleBoxOuter, 2);
    DrawFrame(surface, box, colours.titleBoxMiddle, 1);
    DrawFrame(surface, box, colours.titleBoxInner, 2);
    {
        platform::SurfaceObject yellow(surface, surface.CreateSolidBrush(colours.titleBoxPaper));
        if (yellow) surface.FillRect(box, yellow.Get());
    }
    // Measured after the frames shrank box, so titles are centred in the filled inside.
    const int iw = box.right - box.left;
    int y = box.top;
    for (const TitleText& title : titles) {
        if (title.length == 0) continue;
        DrawTextBoxColored(surface, letters, title.text, title.length,
                           box.left + (iw - title.width) / 2, y, title.width, th, colours.titleBoxText,
                           colours.titleBoxPaper);
        y += th;
    }
    surface.SetBackgroundMode(mode);
}

}  // namespace vaelo::view
