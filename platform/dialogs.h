// Modal dialogs built from templates in the resources (docs/resource-formats.md), with a
// handler that receives kInitDialog (extra: the parameter), kCommand and kDrawItem, and
// kDestroy once the dialog has ended, before it goes.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "platform/surface.h"
#include "platform/window.h"

namespace vaelo::platform {

// What a handler gets with kDrawItem for a button it draws itself.
struct DrawItem {
    WindowId control = kNoWindow;
    int controlId = 0;
    Surface* surface = nullptr;  // the control's, for this drawing only
    Rect rect;                   // the control's own area, from (0, 0)
};

struct FontDescription {
    std::u16string face;
    int height = 0;  // pixels; negative: a character height
    int weight = 0;
    bool underline = false;
};

class Dialogs {
public:
    virtual ~Dialogs() = default;
    // Runs the dialog of a template until its handler ends it; returns the end code, or -1
    // when the template is missing or damaged.
    virtual int RunModal(std::uint16_t templateId, WindowId owner, WindowProc handler,
                         std::intptr_t parameter) = 0;
    virtual void End(WindowId dialog, int code) = 0;
    virtual WindowId Item(WindowId dialog, int controlId) = 0;
    virtual std::u16string ItemText(WindowId control, int maxUnits) = 0;
    virtual void SetItemText(WindowId control, const std::u16string& text) = 0;
    virtual Rect ItemRect(WindowId control) = 0;  // in the dialog's client pixels
    // Resizes a control in place, keeping its position and its place among its siblings.
    virtual void ResizeItem(WindowId control, int width, int height) = 0;
    // The surface to measure a control's text on; valid while the dialog runs.
    virtual Surface* ItemSurface(WindowId control) = 0;
    virtual std::optional<FontDescription> ItemFont(WindowId control) = 0;
    // Gives a control a font made on its surface, redrawing it.
    virtual void SetItemFont(WindowId control, ObjectHandle font) = 0;

    // A dialog whose handler draws its client area itself (a template without controls).
    // ClientSurface makes, on its first call, a surface kept for the dialog's life that covers
    // the client area (the part above the OK button row); what the handler draws on it shows.
    // From then on the handler gets kSize with the area's size when the dialog is shown and
    // whenever the area changes size, kPaint when it must be shown again, kPenDown for a press
    // in it (in its pixels), kKeyDown for the arrow, page, Home and End keys, and kVScroll from
    // the dialog's scroll bar (on the desktop also from the mouse wheel: one line code per
    // line the desktop scrolls). nullptr when the dialog is not running.
    virtual Surface* ClientSurface(WindowId dialog) = 0;
    // The client area: (0, 0, width, height); empty when the dialog is not running.
    virtual Rect ClientRect(WindowId dialog) = 0;
    // The dialog's own vertical scroll bar, at the right of the client area, shown from the
    // first call: range 0..maximum and the position in one request, then redrawn.
    virtual void SetScrollBar(WindowId dialog, int maximum, int position) = 0;
};

}  // namespace vaelo::platform
