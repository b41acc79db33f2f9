#include "search/search_dialog.h"

#include "platform/modal.h"
#include "platform/optional.h"
#include "platform/platform.h"
#include "search/pattern.h"

namespace vaelo::search {
namespace {

// What the caption line says.
enum class Caption {
    kSearch,   // the template's "Search"
    kRefused,  // a key typed nothing
    kEdges,    // the field's pattern has a wildcard at an end
};

// The dialog's state while it is open.
struct SearchDialogState {
    const SearchDialogSetup* setup = nullptr;
    std::optional<Pattern> taken;  // what the last OK took
    platform::SurfaceObject fieldFont;
    Size units;  // the dialog's base units, read at opening for the hit test
    Caption caption = Caption::kSearch;
};
SearchDialogState& State() {
    static SearchDialogState state;
    return state;
}

platform::Dialogs& Dialogs() { return *platform::Current().dialogs; }

platform::WindowId Field(platform::WindowId dialog) { return Dialogs().Item(dialog, kSearchField); }

void SetCaption(platform::WindowId dialog, Caption caption) {
    if (State().caption == caption) return;
    State().caption = caption;
    const char16_t* text = caption == Caption::kRefused ? kRefusedNote
                           : caption == Caption::kEdges ? kEdgeWildcardNote
                                                        : kSearchCaption;
    Dialogs().SetItemText(Dialogs().Item(dialog, kSearchLabel), text);
}

// The caption line says "Search", or warns while the field holds a pattern with a wildcard at
// an end, which finds nothing the user meant.
void CaptionForField(platform::WindowId dialog) {
    const std::u16string text = Dialogs().ItemText(Field(dialog), static_cast<int>(kFieldMax));
    SetCaption(dialog, WildcardAtAnEnd(text) ? Caption::kEdges : Caption::kSearch);
}

// The note for a refused key stays until the next key that types.
void ShowNote(platform::WindowId dialog, bool on) {
    if (on) SetCaption(dialog, Caption::kRefused);
    else CaptionForField(dialog);
}

// A change to the field that typed nothing new (Backspace, Delete, Cut) keeps the note for a
// refused key, and otherwise says what the field holds now.
void FieldChanged(platform::WindowId dialog) {
    if (State().caption != Caption::kRefused) CaptionForField(dialog);
}

// The field as the core rules read it: its text and selection.
FieldText ReadField(platform::WindowId field) {
    auto& d = Dialogs();
    const platform::Selection selection = d.ItemSelection(field);
    return {d.ItemText(field, static_cast<int>(kFieldMax) + 1), static_cast<std::size_t>(selection.start),
            static_cast<std::size_t>(selection.end)};
}

// Makes one change to the field as an undoable replacement, then puts the caret in place.
void Apply(platform::WindowId field, const FieldEdit& edit) {
    auto& d = Dialogs();
    d.SetItemSelection(field, static_cast<int>(edit.start), static_cast<int>(edit.end));
    d.ReplaceItemSelection(field, edit.text);
    const int caret = static_cast<int>(edit.caret);
    d.SetItemSelection(field, caret, caret);
}

// Types c the way a key does, the field's limit kept by the core rule.
void TypeCharacter(platform::WindowId dialog, char16_t c) {
    const platform::WindowId field = Field(dialog);
    const auto edit = TypingEdit(ReadField(field), c);
    if (!edit) return;  // the field is full
    Apply(field, *edit);
    ShowNote(dialog, false);
}

// Backspace rubs out the character typed last.
void EraseTyped(platform::WindowId dialog) {
    const platform::WindowId field = Field(dialog);
    if (const auto edit = ErasingEdit(ReadField(field))) Apply(field, *edit);
    FieldChanged(dialog);
}

// The keyboard's keys for a screen reader: buttons named by the Hebrew letters they type,
// whatever letter base shows them, in the order of the alphabet, then the space bar.
void PublishKeys(platform::WindowId dialog) {
    platform::Accessibility* accessibility = platform::ListeningAccessibility();
    if (!accessibility) return;
    const Size units = State().units;
    platform::AccessibleItems keys;
    keys.kind = platform::AccessibleItems::Kind::kButtons;
    keys.name = u"Letter keyboard";
    for (int position = 1; position <= kLetterKeys + 1; ++position) {
        const int key = position <= kLetterKeys ? position : kSpaceBar;
        const KeyPlace place = KeyRect(key, units.cx, units.cy);
        platform::AccessibleItem item;
        item.name = key == kSpaceBar ? u"space" : std::u16string(1, *KeyCharacter(key, content::kBaseUnicode));
        item.rect = {place.left, place.top, place.right, place.bottom};
        keys.items.push_back(std::move(item));
    }
    accessibility->PublishItems(dialog, keys);
}

void Opening(platform::WindowId dialog) {
    SearchDialogState& s = State();
    auto& d = Dialogs();
    s.units = d.BaseUnits(dialog);
    s.caption = Caption::kSearch;
    const platform::WindowId field = Field(dialog);
    // The field's font: the main pane's face and size, everything else left to the platform.
    if (platform::Surface* dc = d.ItemSurface(field)) {
        const FontSpec& spec = s.setup->fieldFont;
        std::u16string face;
        for (int i = 0; i < FontSpec::kFaceUnits && spec.faceName[i] != 0; ++i) face += spec.faceName[i];
        platform::SurfaceObject font(*dc, dc->CreateFont(face, spec.fontSize, 0, false));
        if (font) {
            d.SetItemFont(field, font.Get());
            s.fieldFont = std::move(font);
        }
    }
    d.LimitItemText(field, static_cast<int>(kFieldMax));
    d.SetItemName(field, kSearchCaption);
    PublishKeys(dialog);
    // The stored pattern as display characters: its letters from the base, '~' as '{', and
    // reversed with mirrored brackets when Reverse is on.
    const Pattern& pattern = s.setup->pattern;
    platform::HeapArray<char16_t> owned;
    const char16_t* shown = content::ConvertLetterCode(pattern.c_str(), nullptr, static_cast<int>(pattern.size()),
                                                       s.setup->letters, &owned);
    d.SetItemText(field, shown ? std::u16string(shown) : std::u16string());
    d.SetItemSelection(field, 0, -1);
    if (const platform::WindowId box = d.Item(dialog, kFoldFinalsBox)) d.SetChecked(box, s.setup->foldFinals);
    CaptionForField(dialog);
}

// Ends the dialog and deletes the field's font. On a handheld the input panel would go down
// here too; a desktop has none.
void Close(platform::WindowId dialog, int code) {
    Dialogs().End(dialog, code);
    State().fieldFont.Reset();
}

// The field's text as a pattern; nullopt, with the refused character shown, when it holds
// one that no pattern byte stands for.
std::optional<Pattern> TakeField(platform::WindowId dialog) {
    SearchDialogState& s = State();
    auto& d = Dialogs();
    const platform::WindowId field = Field(dialog);
    const std::u16string text = d.ItemText(field, static_cast<int>(kFieldMax));
    const TextPattern converted = PatternFromText(text, s.setup->letters.fontAsciiBase);
    if (converted.refused) {
        // Pasted text may hold what typing refuses: the pattern stays, the character is shown.
        ShowNote(dialog, true);
        const int at = static_cast<int>(*converted.refused);
        d.SetItemSelection(field, at, at + 1);
        return std::nullopt;
    }
    s.taken = converted.pattern;
    return converted.pattern;
}

// Find All: the field's pattern is taken as by OK, and the caller lists every hit once the
// dialog has gone. An empty field lists nothing and keeps the dialog.
void FindAll(platform::WindowId dialog) {
    const auto pattern = TakeField(dialog);
    if (!pattern) return;
    if (pattern->empty()) {
        Dialogs().FocusItem(Field(dialog));
        return;
    }
    Close(dialog, kFindAllCode);
}

void FoldClicked(platform::WindowId dialog) {
    auto& d = Dialogs();
    const bool on = d.IsChecked(d.Item(dialog, kFoldFinalsBox));
    if (State().setup->foldChanged) State().setup->foldChanged(on);
}

void Ok(platform::WindowId dialog) {
    SearchDialogState& s = State();
    auto& d = Dialogs();
    const platform::WindowId field = Field(dialog);
    const auto taken = TakeField(dialog);
    if (!taken) return;
    const Pattern& converted = *taken;
    if (converted.empty()) {
        Close(dialog, 1);
        return;
    }
    if (s.setup->search && s.setup->search(dialog, converted)) {
        Close(dialog, 1);
        return;
    }
    // Nothing found: the field takes the keys again (the box and a click on OK took the focus
    // from it), and the next key replaces the whole text.
    d.FocusItem(field);
    d.SetItemSelection(field, 0, -1);
}

}  // namespace

void TypeKey(platform::WindowId dialog, int position) {
    if (const auto c = KeyCharacter(position, State().setup->letters.fontAsciiBase)) TypeCharacter(dialog, *c);
}

void KeyFromPoint(platform::WindowId dialog, int x, int y) {
    const int key = search::KeyFromPoint(x, y, State().units.cx, State().units.cy);
    if (key != kNoKey) TypeKey(dialog, key);
}

std::intptr_t SearchDialogProc(platform::WindowId dialog, unsigned message, std::uintptr_t value,
                               std::intptr_t extra) {
    switch (message) {
        case platform::msg::kInitDialog:
            Opening(dialog);
            return 1;
        case platform::msg::kCommand: {
            const int id = static_cast<int>(value & 0xFFFF);
            if (id == kSearchField && (value >> 16) == platform::notify::kEditChanged) FieldChanged(dialog);
            if (id == 1) Ok(dialog);
            if (id == kFindAllButton) FindAll(dialog);
            if (id == kFoldFinalsBox) FoldClicked(dialog);
            if (id == 2) Close(dialog, 2);
            return 1;
        }
        case platform::msg::kPenDown:
            KeyFromPoint(dialog, static_cast<int>(extra & 0xFFFF),
                         static_cast<int>((static_cast<std::uintptr_t>(extra) >> 16) & 0xFFFF));
            return 1;
        case platform::msg::kChar: {
            const auto code = static_cast<char32_t>(value);
            if (code == 8) {
                EraseTyped(dialog);
                return 1;
            }
            if (code < 0x20) return 0;  // Enter, Esc and Tab keep their meaning
            if (const auto c = TypedCharacter(code, State().setup->letters.fontAsciiBase)) {
                TypeCharacter(dialog, *c);
            } else {
                ShowNote(dialog, true);
            }
            return 1;
        }
    }
    return 0;
}

SearchDialogResult SearchDialog(platform::WindowId owner, const SearchDialogSetup& setup) {
    SearchDialogState& s = State();
    s.setup = &setup;
    s.taken.reset();
    SearchDialogResult result;
    result.code = platform::RunDialog(kSearchTemplate, owner, SearchDialogProc, 0);
    // Closed some other way (the loop ended): the field's surface went with the dialog, and the
    // font with it.
    s.fieldFont.Abandon();
    s.setup = nullptr;
    result.pattern = std::move(s.taken);
    s.taken.reset();
    return result;
}

}  // namespace vaelo::search
