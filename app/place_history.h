// The places a reader jumped from, for Back and Forward: a jump (a section chosen from the
// table of contents, Go to Page, a search that moved, a bookmark) first records where the
// reader stood; Back returns there, exactly, and Forward undoes a Back. Page turns and
// scrolling are no jumps: they would bury the place one came from under every page passed.
#pragma once

#include <cstddef>
#include <cstdint>
#include <deque>
#include <optional>

namespace vaelo {

// Where the reader stands: the page, and the first character of each pane's top line (a
// character, not a row: the window may be resized or the font changed in between).
struct Place {
    std::uint16_t article = 0;
    std::uint16_t mainOffset = 0;
    std::uint16_t bottomOffset = 0;
    bool bottomActive = false;
    friend bool operator==(const Place&, const Place&) = default;
};

class PlaceHistory {
  public:
    // Places kept each way; the oldest goes first.
    static constexpr std::size_t kDepth = 100;

    // Before a jump from `here`: Forward's places are dropped, as a browser does.
    void Jumped(const Place& here);
    // The place to go back (or forward) to, with `here` kept for the way back; nullopt when
    // there is none.
    std::optional<Place> Back(const Place& here);
    std::optional<Place> Forward(const Place& here);
    bool CanGoBack() const { return !back_.empty(); }
    bool CanGoForward() const { return !forward_.empty(); }
    std::size_t BackDepth() const { return back_.size(); }

  private:
    static void Push(std::deque<Place>& stack, const Place& place);
    std::deque<Place> back_, forward_;
};

}  // namespace vaelo
