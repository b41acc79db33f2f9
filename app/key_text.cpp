/*
 * Turns key text such as "Ctrl+Shift+F3" into the value of a key-down message. KeyValueOf strips
 * the modifier prefixes into bits, CodeOf maps the name that is left to a key code, and the two
 * are ORed together; text either step cannot read gives nullopt.
 */
#include "app/key_text.h"

#include <utility>

#include "platform/window.h"

namespace vaelo {
namespace {

std::optional<unsigned> CodeOf(std::string_view name) {
    namespace key = platform::key;
    // Names are matched exactly and case-sensitively, before the letter, digit and function-key
    // rules below.
    static constexpr std::pair<std::string_view, unsigned> kNamed[] = {
        {"Left", key::kLeft},   {"Right", key::kRight},   {"Up", key::kUp},         {"Down", key::kDown},
        {"PgUp", key::kPageUp}, {"PgDown", key::kPageDown}, {"Home", key::kHome},   {"End", key::kEnd},
        {"Enter", key::kEnter}, {"Esc", 27},              {"Space", 32},            {"Tab", 9},
        {"Backspace", 8},       {"Ins", 45},              {"Del", 46},              {"+", key::kPlus},
        {"-", key::kMinus},     {"Back", key::kBack},     {"Forward", key::kForward},
    };
    for (const auto& [text, code] : kNamed)
        if (name == text) return code;
    // A single capital letter or digit is its own character code; a lowercase letter is not
    // accepted.
    if (name.size() == 1 && ((name[0] >= 'A' && name[0] <= 'Z') || (name[0] >= '0' && name[0] <= '9')))
        return static_cast<unsigned>(name[0]);
    // F1..F24, without a leading zero.
    if (name.size() >= 2 && name.size() <= 3 && name[0] == 'F' && name[1] >= '1' && name[1] <= '9') {
        // "F12" reads 1, then 12, giving kF1 + 11; "F0" and "F01" fail the second-character test,
        // and "F25" parses but fails the range check.
        unsigned n = static_cast<unsigned>(name[1] - '0');
        if (name.size() == 3) {
            if (name[2] < '0' || name[2] > '9') return std::nullopt;
            n = n * 10 + static_cast<unsigned>(name[2] - '0');
        }
        if (n <= 24) return key::kF1 + n - 1;
    }
    return std::nullopt;
}

}  // namespace

std::optional<std::uintptr_t> KeyValueOf(std::string_view text) {
    static constexpr std::pair<std::string_view, std::uintptr_t> kModifiers[] = {
        {"Ctrl+", platform::kKeyControl}, {"Alt+", platform::kKeyAlt}, {"Shift+", platform::kKeyShift}};
    std::uintptr_t modifiers = 0;
    // "Ctrl++" is Ctrl with the plus key: a prefix is a modifier only while a key follows it.
    for (bool found = true; found;) {
        found = false;
        for (const auto& [prefix, bit] : kModifiers)
            if (text.size() > prefix.size() && text.starts_with(prefix)) {
                // A modifier given twice, as in "Ctrl+Ctrl+A", makes the whole text unreadable.
                if (modifiers & bit) return std::nullopt;
                modifiers |= bit;
                text.remove_prefix(prefix.size());
                found = true;
            }
    }
    const std::optional<unsigned> code = CodeOf(text);
    if (!code) return std::nullopt;
    return *code | modifiers;
}

}  // namespace vaelo
