// The selection on the page: its characters drawn again in the desktop's highlight colours,
// wherever they stand (a selection in reading order may cover the two ends of a mixed line and
// not its middle).
#pragma once

#include "view/text_view.h"

namespace vaelo::view {

// Draws the selected characters of the page over what PaintView drew.
void PaintSelection(TextView& view);

}  // namespace vaelo::view
