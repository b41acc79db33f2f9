// The Choose Font dialog's rules: the family list, the size list, the sample, the radio
// buttons of the letter base, what a pick previews and what OK writes, and where the controls
// go when the dialog is resized. They work on a FontChoice record, the dialog's state while it
// is open, and never touch a window: the dialog handler mirrors the record into the controls
// and the user's picks back into it. The caller hands in the FontSpec to edit and the families
// the desktop has; the dialog never reaches the reader's state.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/heap.h"
#include "platform/window.h"
#include "platform/surface.h"
#include "platform/types.h"
#include "view/font_spec.h"

namespace vaelo {

constexpr std::uint16_t kFontTemplate = 105;

namespace fontdialog {
constexpr int kFaceList = 1001;
constexpr int kSample = 1002;
constexpr int kBase97Button = 1003;
constexpr int kBase224Button = 1004;
constexpr int kBase1488Button = 1005;
constexpr int kSizeList = 1006;

// ApplyFontChoice modes.
constexpr int kPreviewBase = 0;  // after a radio button
constexpr int kConfirm = 1;      // OK: write the FontSpec
constexpr int kPreviewList = 2;  // after a pick in either list, with the Hebrew rule

constexpr int kSampleLetters = 27;
inline constexpr int kSizes[] = {10, 11, 12, 14, 16, 18, 20, 22, 24, 26, 28, 32, 52, 72};
// Family nodes come in blocks of this many, each allocated when the last is used up.
constexpr int kFamilyBlock = 25;
}  // namespace fontdialog

// One installed family as the dialog keeps it.
struct FontFamilyNode {
    char16_t faceName[FontSpec::kFaceUnits] = {};  // zero-terminated, at most 31 units
    std::uint8_t charset = 0;                       // platform::kHebrewCharset: covers Hebrew
};

// The family list in enumeration order, taken from blocks of kFamilyBlock nodes. When a block
// cannot be allocated the list stops growing and keeps what it has.
class FontFamilyList {
public:
    // False when the node could not be had (no memory for a new block): stop enumerating.
    bool Add(const platform::FontFamily& family);
    int Count() const { return count_; }
    const FontFamilyNode& operator[](int i) const;
    // The first node whose face name equals face exactly (case counts), or nullptr.
    const FontFamilyNode* Find(const std::u16string& face) const;
    // Frees every block.
    void Clear();

private:
    std::vector<platform::HeapArray<FontFamilyNode>> blocks_;
    int count_ = 0;
};

// The dialog's state while it is open, and what its controls show.
struct FontChoice {
    FontSpec* spec = nullptr;  // the FontSpec being edited, written only by OK
    FontFamilyList families;
    // List 1001 as shown: every family's face name, the ones that cover Hebrew first, each
    // group in case-blind name order; faceHebrew[i] marks faces[i].
    std::vector<std::u16string> faces;
    std::vector<bool> faceHebrew;
    std::vector<std::u16string> sizes;  // list 1006 as shown
    int faceSelection = -1;             // -1: nothing selected
    int sizeSelection = -1;
    int baseButton = 0;  // the radio button turned on (1003, 1004 or 1005), 0 for none
    std::u16string sample;  // the text of field 1002
    // The sample's font description; sampleFonts counts the sample fonts made, so a handler
    // knows when to make a new one.
    std::u16string sampleFace;
    std::int32_t sampleHeight = 0;
    int sampleFonts = 0;
};

// The 27 characters base + 26 down to base.
std::u16string SampleText(std::int32_t base);
// The radio button of a base (0 for any other base), and the base of a radio button (0 for
// any other id).
int BaseButton(std::int32_t base);
std::int32_t ButtonBase(int button);
// List 1006: the offered sizes, after the stored size's own text when it is not 0 and below 10.
std::vector<std::u16string> SizeEntries(std::int32_t storedSize);
// The first entry, from the top, that begins with prefix (case-blind); -1 when none does. An
// empty prefix names nothing.
int FindPrefix(const std::vector<std::u16string>& entries, const std::u16string& prefix);
// A size list entry as a number: an optional '-', then digit by digit, number × 10 + (unit −
// '0'), with no check for digits. Kept within ±kMaxFontSize × 10 so no text can overflow it.
std::int32_t SizeFromText(const std::u16string& text);
// The decimal text of a number.
std::u16string DecimalText(std::int32_t n);

// Opening: remembers the FontSpec it edits, sets a letter base of 0 there to 1488 and an empty
// face to faceInUse, the face the reader draws in without one (Cancel keeps both, so a first
// start that is cancelled still stores the face the user saw), fills the sample, turns the
// base's radio button on, takes the families (stopping when the heap fails), builds both lists
// and selects the stored face and size by prefix.
void OpenFontChoice(FontChoice& choice, FontSpec& spec,
                    const std::vector<platform::FontFamily>& installed,
                    const std::u16string& faceInUse = {});
// What each radio button's letter coding is, for its tip; empty for any other id.
std::u16string BaseButtonTip(int button);
void FillSample(FontChoice& choice, std::int32_t base);
void ApplyFontChoice(FontChoice& choice, int mode);
// The user's picks: a selection in list 1001 or 1006 (index -1 clears it), or a radio button.
void PickFace(FontChoice& choice, int index);
void PickSize(FontChoice& choice, int index);
void PickBase(FontChoice& choice, int button);
// OK writes the FontSpec; both free the family list. Their end codes: 1 and 2.
int ConfirmFontChoice(FontChoice& choice);
int CancelFontChoice(FontChoice& choice);

// Where the controls go in a client area of width × height pixels: the face list takes the
// left and upper two thirds, the radio buttons and the size list share the right third, the
// sample fills the bottom third, with a 7-pixel margin.
struct FontDialogLayout {
    Rect faceList;
    Rect sizeList;
    Rect sample;
    Rect baseButtons[3];  // 1003, 1004, 1005
};
FontDialogLayout LayOutFontDialog(int width, int height);

// The dialog itself, template 105, modal over owner: edits the FontSpec with the families of
// the font families role (none without it). 1 after OK, 2 after Cancel, -1 when the template is
// missing. Whatever the end, a letter base of 0 in the FontSpec has become 1488, and an empty
// face the face the text is drawn in (when the font families role can name it).
int FontDialog(platform::WindowId owner, FontSpec& spec);
std::intptr_t FontDialogProc(platform::WindowId dialog, unsigned message, std::uintptr_t value,
                             std::intptr_t extra);

}  // namespace vaelo
