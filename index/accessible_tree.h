// Choose Section told to the desktop's assistive tools: the visible entries of the tree as
// items with their titles in reading order, their level, whether a group is open, and the
// keyboard cursor's entry as the current one. Nothing is built while no tool listens.
#pragma once

#include "index/index_view.h"
#include "platform/accessibility.h"
#include "platform/window.h"

namespace vaelo::index {

// The items of the view's visible entries; `cursor` is the first table row of the current
// entry (or -1). Rectangles are the rows' title areas on the page shown, empty off it.
platform::AccessibleItems SectionItems(const IndexView& view, int cursor);

// Publishes them for the dialog when an assistive tool listens.
void PublishSectionItems(platform::WindowId dialog, const IndexView* view, int cursor);

}  // namespace vaelo::index
