/*
 * Creates, resizes, re-fonts and releases a text view. Resizing and re-fonting both end in
 * LayoutOwnDocument, and re-fonting then repaints with clearing.
 */
#include "view/text_view.h"

#include "view/layout.h"
#include "view/paint.h"

namespace vaelo::view {

TextViewPtr CreateTextView(platform::Surface* surface, const Rect* rect, const FontSpec& spec,
                           int capacity, LetterSource letters, content::ConversionBuffer* buffer) {
    if (surface == nullptr) return nullptr;
    TextViewPtr view = HeapNew<TextView>();
    if (!view) return nullptr;
    InitViewCore(*view, *surface, rect, spec, StyleTextColour, std::move(letters), buffer);
    MakeLines(*view, capacity);
    return view;
}

ViewResult ResizeTextView(TextView* view, int width, int height) {
    if (view == nullptr) return ViewResult::Missing;
    if (width <= 0 || height <= 0) return ViewResult::BadSize;
    // The new size is kept even when the layout that follows fails.
    view->width = width;
    view->height = height;
    return LayoutOwnDocument(view);
}

ViewResult SetViewFontSpec(TextView* view, const FontSpec* spec) {
    if (view == nullptr) return ViewResult::Missing;
    // The spec is applied even when null, which clears the cached fonts; only a real spec goes on
    // to layout and paint.
    ApplyFontSpec(*view, spec);
    if (spec == nullptr) return ViewResult::Ok;
    if (LayoutOwnDocument(view) != ViewResult::Ok) return ViewResult::LayoutFailed;
    return PaintView(view, true);
}

void ReleaseTextView(TextViewPtr& view) { view.reset(); }

}  // namespace vaelo::view
