#include "app/place_history.h"

namespace vaelo {

void PlaceHistory::Push(std::deque<Place>& stack, const Place& place) {
    // Two jumps from one place leave one entry: Back should never seem to do nothing.
    if (!stack.empty() && stack.back() == place) return;
    stack.push_back(place);
    if (stack.size() > kDepth) stack.pop_front();
}

void PlaceHistory::Jumped(const Place& here) {
    Push(back_, here);
    forward_.clear();
}

std::optional<Place> PlaceHistory::Back(const Place& here) {
    if (back_.empty()) return std::nullopt;
    const Place there = back_.back();
    back_.pop_back();
    Push(forward_, here);
    return there;
}

std::optional<Place> PlaceHistory::Forward(const Place& here) {
    if (forward_.empty()) return std::nullopt;
    const Place there = forward_.back();
    forward_.pop_back();
    Push(back_, here);
    return there;
}

}  // namespace vaelo
