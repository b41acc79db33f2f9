// The panes told to the desktop's assistive tools: each pane's text in reading order, its
// place, and where its page starts, published after every paint and scroll, so a screen reader
// follows page turns, scrolls and search hits. Nothing is built while no tool listens.
#pragma once

#include "platform/window.h"

namespace vaelo {

// Asks the accessibility role to publish the panes when a tool starts listening later.
void ListenForTools();
// Publishes both panes (the bottom one only while it shows) when an assistive tool listens.
void PublishPanes(platform::WindowId window);
// Takes the panes back before their views go.
void WithdrawPanes(platform::WindowId window);

}  // namespace vaelo
