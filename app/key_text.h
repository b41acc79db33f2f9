// Keys written as portable text ("Ctrl+D", "Alt+F3", "Ctrl++", "Left") read as the value of
// the platform's key-down message: the key code with the modifier bits above it. The command
// table names its keys this way, and the menu shows the same text.
#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

namespace vaelo {

// Modifiers first, in any order ("Ctrl+", "Alt+", "Shift+"), then one key: a capital letter,
// a digit, F1..F24, Left, Right, Up, Down, PgUp, PgDown, Home, End, Enter, Esc, Space, Tab,
// Backspace, Ins, Del, "+" or "-". nullopt for anything else, and for a modifier given twice.
std::optional<std::uintptr_t> KeyValueOf(std::string_view text);

}  // namespace vaelo
