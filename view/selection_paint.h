// The selection on the page: which glyphs of each drawn string are selected, wherever they
// stand (a selection in reading order may cover the two ends of a mixed line and not its
// middle). The page paint draws those runs in the desktop's highlight colours in the same pass
// as the rest of the line, so no selected glyph is drawn twice.
#pragma once

#include <cstdint>
#include <optional>
#include <vector>

#include "view/hit_test.h"
#include "view/reading_order.h"
#include "view/selection.h"
#include "view/text_view.h"

namespace vaelo::view {

// Selected glyphs of one segment that stand side by side: the stored bytes they are drawn from
// and the box they take on the line (x, width); boxes come left to right within a segment.
struct SelectedRun {
    int segment = 0;  // index into the line's parts
    const std::uint8_t* from = nullptr;
    int count = 0;
    int x = 0;
    int width = 0;
};

// Walks the page's lines top to bottom with the view's selection. The page's lines come
// record after record, so the walk for each line's record goes on from the one before instead
// of from the document's start.
class SelectionRuns {
  public:
    explicit SelectionRuns(TextView& view);
    // Whether anything on any page is selected.
    bool Active() const { return !range_.empty(); }
    // Appends the selected runs of a line's parts (as ForEachPageLine gives them), measured in
    // the font selected on the view's surface: the line's own.
    void Find(const ViewLine& line, const Segment* parts, int count, std::vector<SelectedRun>& out);

  private:
    std::optional<content::Paragraph> RecordAt(std::uint32_t offset);

    TextView& view_;
    Letters letters_;
    bool backwards_ = false;
    bool mirrored_ = false;
    ReadingRange range_;
    std::optional<content::Paragraph> record_;
    RecordOrder order_;
    std::uint32_t walkFrom_ = 0;
};

}  // namespace vaelo::view
