// Message boxes: the only way the program reports a failure to the user.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "platform/window.h"

namespace vaelo::platform {

// Buttons and icons, combined with |.
namespace mb {
constexpr unsigned kOk = 0x0;
constexpr unsigned kYesNoCancel = 0x3;
constexpr unsigned kIconError = 0x10;
constexpr unsigned kIconQuestion = 0x20;
constexpr unsigned kIconWarning = 0x30;
constexpr unsigned kButtonsMask = 0xF;
constexpr unsigned kIconMask = 0xF0;
}  // namespace mb

// What a message box returns: the button pressed.
namespace mbr {
// A box with a Cancel button closed without pressing one (Escape, or the close button of its
// frame). Never the Cancel button's answer: there Cancel may do something of its own, while
// closing the box must change nothing. A box with OK alone answers kOk however it is closed.
constexpr int kClosed = 0;
constexpr int kOk = 1;
constexpr int kCancel = 2;
constexpr int kYes = 6;
constexpr int kNo = 7;
}  // namespace mbr

// The caption shown when the caller gives none.
inline constexpr const char* kDefaultCaption = "Error";

// A message box as a value: what a core operation hands back for the shell to show, so the
// core itself never opens a window. The texts are the operation's own constants, named once
// beside it.
struct Message {
    const char* text = "";
    const char* caption = nullptr;  // none: kDefaultCaption
    unsigned style = mb::kOk;
};

class MessageBoxes {
public:
    virtual ~MessageBoxes() = default;
    // Shows a modal message box and returns the button (mbr::kClosed for a Yes/No/Cancel box
    // closed without one). Texts are UTF-8; a missing caption shows kDefaultCaption.
    virtual int Show(WindowId owner, const std::string& text, const std::optional<std::string>& caption,
                     unsigned style) = 0;
};

}  // namespace vaelo::platform
