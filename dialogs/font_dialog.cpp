/*
 * Holds the font dialog's rules as plain functions over a FontChoice, and the handler that mirrors
 * them into the platform's controls. Opening reads the installed families into a block list,
 * orders their names with Hebrew-charset faces first, and selects the stored face and size.
 * Picking a face, size or letter code updates the sample description and bumps a counter; the
 * handler makes a new sample font whenever that counter moves. Confirming writes the choice back
 * into the caller's FontSpec. One static record holds the choice and the sample font for every
 * opening.
 */
#include "dialogs/font_dialog.h"

#include <algorithm>
#include <numeric>
#include <utility>

#include "content/letter_code.h"
#include "platform/dialogs.h"
#include "platform/font_families.h"
#include "platform/modal.h"
#include "platform/optional.h"
#include "platform/platform.h"

namespace vaelo {
namespace {

using namespace fontdialog;

// Stops at the first zero or after kFaceUnits − 1 units, so a face array with no zero in it is
// still read within bounds.
std::u16string FaceOf(const FontSpec& spec) {
    std::u16string face;
    for (int i = 0; i < FontSpec::kFaceUnits - 1 && spec.faceName[i] != 0; ++i)
        face.push_back(spec.faceName[i]);
    return face;
}

std::u16string FaceOf(const FontFamilyNode& node) {
    std::u16string face;
    for (int i = 0; i < FontSpec::kFaceUnits - 1 && node.faceName[i] != 0; ++i)
        face.push_back(node.faceName[i]);
    return face;
}

// Zero-fills the whole array before copying at most kFaceUnits − 1 units, so the stored face
// always ends with a zero, even when a longer name is cut.
void CopyFace(char16_t (&to)[FontSpec::kFaceUnits], const std::u16string& face) {
    const std::size_t n = std::min<std::size_t>(face.size(), FontSpec::kFaceUnits - 1);
    std::fill(std::begin(to), std::end(to), char16_t{0});
    std::copy(face.begin(), face.begin() + static_cast<std::ptrdiff_t>(n), to);
}

}  // namespace

// Nodes live in fixed blocks of kFamilyBlock: node i is slot i % kFamilyBlock of block i /
// kFamilyBlock. A new block is allocated only when count_ has filled every block, and a failed
// allocation returns false with the list unchanged.
bool FontFamilyList::Add(const platform::FontFamily& family) {
    if (count_ == static_cast<int>(blocks_.size()) * kFamilyBlock) {
        platform::HeapArray<FontFamilyNode> block = platform::HeapAllocArray<FontFamilyNode>(kFamilyBlock);
        if (!block) return false;
        std::uninitialized_value_construct_n(block.get(), kFamilyBlock);
        blocks_.push_back(std::move(block));
    }
    FontFamilyNode& node = blocks_[static_cast<std::size_t>(count_ / kFamilyBlock)][count_ % kFamilyBlock];
    // A family name with a zero inside it is cut at that zero before it is copied.
    CopyFace(node.faceName, family.faceName.substr(0, family.faceName.find(char16_t{0})));
    node.charset = static_cast<std::uint8_t>(family.charset);
    ++count_;
    return true;
}

const FontFamilyNode& FontFamilyList::operator[](int i) const {
    return blocks_[static_cast<std::size_t>(i / kFamilyBlock)][i % kFamilyBlock];
}

// Searches linearly for the exact face text; among duplicates, the first node with that face wins.
const FontFamilyNode* FontFamilyList::Find(const std::u16string& face) const {
    for (int i = 0; i < count_; ++i)
        if (FaceOf((*this)[i]) == face) return &(*this)[i];
    return nullptr;
}

void FontFamilyList::Clear() {
    blocks_.clear();
    blocks_.shrink_to_fit();
    count_ = 0;
}

// The letters run from the highest code down: with base 0x5D0 and three letters, the text is
// 0x5D2, 0x5D1, 0x5D0.
std::u16string SampleText(std::int32_t base) {
    std::u16string text;
    for (int i = kSampleLetters - 1; i >= 0; --i) text.push_back(static_cast<char16_t>(base + i));
    return text;
}

std::u16string BaseButtonTip(int button) {
    switch (button) {
        case kBase97Button:
            return u"Letter code 97: the 27 letters at a to { (0x61\u20130x7B), for an old face that "
                   u"draws Hebrew letters in the places of the Latin ones";
        case kBase224Button:
            return u"Letter code 224: the 27 letters at 0xE0\u20130xFA, as the 8-bit Hebrew code pages "
                   u"(ISO 8859-8, Windows-1255) place them";
        case kBase1488Button:
            return u"Letter code 5D0: the 27 Unicode Hebrew letters U+05D0\u2013U+05EA, for any face "
                   u"that covers Hebrew";
    }
    return {};
}

// BaseButton and ButtonBase are inverses of each other over the three bases. Anything else maps to
// 0, which callers read as no button or no base.
int BaseButton(std::int32_t base) {
    switch (base) {
        case content::kBaseLatin: return kBase97Button;
        case content::kBaseCodePage: return kBase224Button;
        case content::kBaseUnicode: return kBase1488Button;
    }
    return 0;
}

std::int32_t ButtonBase(int button) {
    switch (button) {
        case kBase97Button: return content::kBaseLatin;
        case kBase224Button: return content::kBaseCodePage;
        case kBase1488Button: return content::kBaseUnicode;
    }
    return 0;
}

std::u16string DecimalText(std::int32_t n) {
    const std::string digits = std::to_string(n);
    return std::u16string(digits.begin(), digits.end());
}

// A nonzero stored size smaller than the first listed size, negative sizes included, is put first
// as its own entry so that it can be selected.
std::vector<std::u16string> SizeEntries(std::int32_t storedSize) {
    std::vector<std::u16string> entries;
    if (storedSize != 0 && storedSize < kSizes[0]) entries.push_back(DecimalText(storedSize));
    for (int size : kSizes) entries.push_back(DecimalText(size));
    return entries;
}

// Does a case-insensitive prefix match and returns the first entry that starts with the text, or
// −1 for an empty prefix or no match. Since faces are ordered Hebrew first, a face prefix prefers
// a Hebrew face.
int FindPrefix(const std::vector<std::u16string>& entries, const std::u16string& prefix) {
    if (prefix.empty()) return -1;
    for (std::size_t i = 0; i < entries.size(); ++i)
        if (platform::StartsWithNoCase(entries[i], prefix)) return static_cast<int>(i);
    return -1;
}

std::int32_t SizeFromText(const std::u16string& text) {
    // The sign is read, unlike any other non-digit: a stored negative size is listed as its
    // own text ("-12"), and reading the '-' as a digit would turn it into -288 at OK.
    const bool negative = !text.empty() && text[0] == u'-';
    // Clamping after every digit keeps the running number within ±10 times the largest font size,
    // so no length of text can overflow it. For example, "-12" reads as 1, then 12, and returns
    // −12.
    constexpr std::int64_t kLimit = std::int64_t{kMaxFontSize} * 10;
    std::int64_t number = 0;
    for (std::size_t i = negative ? 1 : 0; i < text.size(); ++i) {
        number = number * 10 + (static_cast<std::int64_t>(text[i]) - 0x30);
        number = std::clamp(number, -kLimit, kLimit);
    }
    return static_cast<std::int32_t>(negative ? -number : number);
}

void FillSample(FontChoice& choice, std::int32_t base) { choice.sample = SampleText(base); }

void OpenFontChoice(FontChoice& choice, FontSpec& spec,
                    const std::vector<platform::FontFamily>& installed, const std::u16string& faceInUse) {
    choice.families.Clear();
    choice = FontChoice{};
    choice.spec = &spec;
    // A spec with no letter code gets the Unicode one, and a spec with no face gets the face in
    // use. Both are written into the caller's spec itself at opening.
    if (spec.fontAsciiBase == 0) spec.fontAsciiBase = content::kBaseUnicode;
    if (!spec.HasFace()) CopyFace(spec.faceName, faceInUse);
    FillSample(choice, spec.fontAsciiBase);
    choice.baseButton = BaseButton(spec.fontAsciiBase);

    // Adding stops at the first failed allocation; the families already added stay.
    for (const platform::FontFamily& family : installed)
        if (!choice.families.Add(family)) break;

    // The families themselves are not reordered; only faces and faceHebrew follow the sorted
    // order. A face's index there therefore differs from its family's index, so later lookups go
    // by name.
    std::vector<int> order(static_cast<std::size_t>(choice.families.Count()));
    std::iota(order.begin(), order.end(), 0);
    std::vector<std::u16string> names;
    for (int i = 0; i < choice.families.Count(); ++i) names.push_back(FaceOf(choice.families[i]));
    auto hebrew = [&](int i) { return choice.families[i].charset == platform::kHebrewCharset; };
    // Hebrew-charset families sort ahead of all others, then by the platform's face order. The
    // stable sort keeps the installed order among equal names.
    std::stable_sort(order.begin(), order.end(), [&](int a, int b) {
        if (hebrew(a) != hebrew(b)) return hebrew(a);
        return platform::FaceNameLess(names[static_cast<std::size_t>(a)], names[static_cast<std::size_t>(b)]);
    });
    for (int i : order) {
        choice.faces.push_back(names[static_cast<std::size_t>(i)]);
        choice.faceHebrew.push_back(hebrew(i));
    }
    choice.faceSelection = FindPrefix(choice.faces, FaceOf(spec));

    choice.sizes = SizeEntries(spec.fontSize);
    // With no stored size, no size is selected. A stored size that is not listed selects the first
    // entry beginning with its digits, if there is one.
    if (spec.fontSize != 0) choice.sizeSelection = FindPrefix(choice.sizes, DecimalText(spec.fontSize));
}

// Reads the list selections into the sample description, leaving either part as it was when its
// selection is out of range, then acts according to the mode.
void ApplyFontChoice(FontChoice& choice, int mode) {
    if (choice.faceSelection >= 0 && choice.faceSelection < static_cast<int>(choice.faces.size()))
        choice.sampleFace = choice.faces[static_cast<std::size_t>(choice.faceSelection)];
    if (choice.sizeSelection >= 0 && choice.sizeSelection < static_cast<int>(choice.sizes.size()))
        choice.sampleHeight = SizeFromText(choice.sizes[static_cast<std::size_t>(choice.sizeSelection)]);

    if (mode == kPreviewList && !choice.sampleFace.empty()) {
        const FontFamilyNode* node = choice.families.Find(choice.sampleFace);
        // Picking a Hebrew-charset face from the list switches the letter code to Unicode and
        // rebuilds the sample in it.
        if (node && node->charset == platform::kHebrewCharset && choice.baseButton != kBase1488Button) {
            choice.baseButton = kBase1488Button;
            FillSample(choice, content::kBaseUnicode);
        }
    }
    // Confirming writes into the spec and returns before the counter below, so it never asks for a
    // sample font.
    if (mode == kConfirm) {
        if (!choice.spec) return;
        FontSpec& spec = *choice.spec;
        // A size the reader cannot draw (only a hand-made list entry could give one) leaves
        // the stored size as it is.
        if (choice.sampleHeight != 0 && IsUsableFontSize(choice.sampleHeight))
            spec.fontSize = choice.sampleHeight;
        if (const std::int32_t base = ButtonBase(choice.baseButton); base != 0) spec.fontAsciiBase = base;
        if (!choice.sampleFace.empty()) CopyFace(spec.faceName, choice.sampleFace);
        return;
    }
    // Both preview modes bump the counter, which the handler compares with its earlier value to
    // decide whether to make a new sample font.
    ++choice.sampleFonts;
}

void PickFace(FontChoice& choice, int index) {
    // An index outside the list, such as −1 from a list with nothing selected, clears the
    // selection, and the sample face then stays as it was.
    choice.faceSelection = index >= 0 && index < static_cast<int>(choice.faces.size()) ? index : -1;
    ApplyFontChoice(choice, kPreviewList);
}

void PickSize(FontChoice& choice, int index) {
    choice.sizeSelection = index >= 0 && index < static_cast<int>(choice.sizes.size()) ? index : -1;
    ApplyFontChoice(choice, kPreviewList);
}

// A button that maps to no letter code changes nothing.
void PickBase(FontChoice& choice, int button) {
    const std::int32_t base = ButtonBase(button);
    if (base == 0) return;
    choice.baseButton = button;
    FillSample(choice, base);
    ApplyFontChoice(choice, kPreviewBase);
}

// 1 and 2 are the end codes the dialog returns for OK and Cancel, the same ids as those commands.
int ConfirmFontChoice(FontChoice& choice) {
    ApplyFontChoice(choice, kConfirm);
    choice.families.Clear();
    return 1;
}

int CancelFontChoice(FontChoice& choice) {
    choice.families.Clear();
    return 2;
}

// Uses a 7-unit margin: c and e are the inner width and height, and d and f are two thirds of
// each. For 314 × 214, c = 300, e = 200, d = 200 and f = 133. That gives a face list of {7, 7,
// 200, 133}, a size list of {207, 59, 307, 133}, a sample of {7, 133, 307, 200}, and buttons at y
// 7, 24 and 41, each 10 high.
FontDialogLayout LayOutFontDialog(int width, int height) {
    const int c = width - 14;
    const int e = height - 14;
    const int d = 2 * c / 3;
    const int f = 2 * e / 3;
    auto at = [](int x, int y, int w, int h) { return Rect{x, y, x + w, y + h}; };
    FontDialogLayout layout;
    layout.faceList = at(7, 7, d - 7, f - 7);
    layout.sizeList = at(d + 7, 59, c - d, f - 59);
    layout.sample = at(7, f, c, e - f);
    layout.baseButtons[0] = at(d + 7, 7, c - d, 10);
    layout.baseButtons[1] = at(d + 7, 24, c - d, 10);
    layout.baseButtons[2] = at(d + 7, 41, c - d, 10);
    return layout;
}


// The dialog on the platform's controls: the handler mirrors the rules' state into them.
namespace {

using namespace fontdialog;

// The dialog's one record while it is open: the rules' state, the sample font and the
// parameter it was opened with.
struct FontDialogState {
    FontChoice choice;
    platform::SurfaceObject sampleFont;
};
FontDialogState& Open() {
    static FontDialogState state;
    return state;
}

platform::WindowId ItemOf(platform::WindowId dialog, int id) {
    return platform::Current().dialogs->Item(dialog, id);
}

// The radio buttons and the sample text as the rules have them.
void ShowChoice(platform::WindowId dialog) {
    auto* dialogs = platform::Current().dialogs;
    const FontChoice& choice = Open().choice;
    // A control that the template lacks is skipped, here and in each helper below.
    for (int id : {kBase97Button, kBase224Button, kBase1488Button})
        if (const platform::WindowId button = ItemOf(dialog, id))
            dialogs->SetChecked(button, choice.baseButton == id);
    if (const platform::WindowId sample = ItemOf(dialog, kSample)) dialogs->SetItemText(sample, choice.sample);
}

// A new sample font from the sample description, given to the sample field; the one it
// replaces goes once the field has the new one.
void MakeSampleFont(platform::WindowId dialog) {
    auto* dialogs = platform::Current().dialogs;
    const platform::WindowId sample = ItemOf(dialog, kSample);
    platform::Surface* dc = sample ? dialogs->ItemSurface(sample) : nullptr;
    if (!dc) return;
    const FontChoice& choice = Open().choice;
    platform::SurfaceObject font(*dc, dc->CreateFont(choice.sampleFace, choice.sampleHeight, 0));
    // If the font cannot be made, the field keeps the font it had.
    if (!font) return;
    dialogs->SetItemFont(sample, font.Get());
    Open().sampleFont = std::move(font);
}

// After a rule ran: what it changed shows, and a preview gets its font.
void Reflect(platform::WindowId dialog, int fontsBefore) {
    ShowChoice(dialog);
    // A new font is made only when the counter has changed since the command began.
    if (Open().choice.sampleFonts != fontsBefore) MakeSampleFont(dialog);
}

void FillList(platform::WindowId dialog, int id, const std::vector<std::u16string>& entries, int selection) {
    auto* dialogs = platform::Current().dialogs;
    const platform::WindowId list = ItemOf(dialog, id);
    if (!list) return;
    dialogs->ListClear(list);
    for (const std::u16string& entry : entries) dialogs->ListAdd(list, entry);
    dialogs->ListSelect(list, selection);
}

// What the dialog opens with.
struct FontDialogRequest {
    // Passed by address as the dialog's opening parameter, it lives on FontDialog's stack for the
    // whole modal run.
    FontSpec* spec = nullptr;
    std::vector<platform::FontFamily> families;
    std::u16string faceInUse;  // what the text is drawn in without a stored face
};

void OnOpen(platform::WindowId dialog, const FontDialogRequest& request) {
    FontDialogState& state = Open();
    state.sampleFont.Abandon();
    OpenFontChoice(state.choice, *request.spec, request.families, request.faceInUse);
    FillList(dialog, kFaceList, state.choice.faces, state.choice.faceSelection);
    FillList(dialog, kSizeList, state.choice.sizes, state.choice.sizeSelection);
    ShowChoice(dialog);
    for (int id : {kBase97Button, kBase224Button, kBase1488Button})
        if (const platform::WindowId button = ItemOf(dialog, id))
            platform::Current().dialogs->SetItemTip(button, BaseButtonTip(id));
    // The lists and the sample have no caption, and the buttons only a code: a screen reader
    // says these names.
    const std::pair<int, const char16_t*> names[] = {
        {kFaceList, u"Face"},
        {kSizeList, u"Size"},
        {kSample, u"Sample"},
        {kBase97Button, u"Letter code 97"},
        {kBase224Button, u"Letter code 224"},
        {kBase1488Button, u"Letter code 5D0, Unicode"},
    };
    for (const auto& [id, name] : names)
        if (const platform::WindowId item = ItemOf(dialog, id))
            platform::Current().dialogs->SetItemName(item, name);
    if (const platform::WindowId faces = ItemOf(dialog, kFaceList)) platform::Current().dialogs->FocusItem(faces);
}

void OnSize(platform::WindowId dialog, int width, int height) {
    auto* dialogs = platform::Current().dialogs;
    const FontDialogLayout layout = LayOutFontDialog(width, height);
    auto move = [&](int id, const Rect& r) {
        if (const platform::WindowId item = ItemOf(dialog, id))
            dialogs->MoveItem(item, {r.left, r.top, std::max(r.left, r.right), std::max(r.top, r.bottom)});
    };
    move(kFaceList, layout.faceList);
    move(kSizeList, layout.sizeList);
    move(kSample, layout.sample);
    move(kBase97Button, layout.baseButtons[0]);
    move(kBase224Button, layout.baseButtons[1]);
    move(kBase1488Button, layout.baseButtons[2]);
}

void OnCommand(platform::WindowId dialog, int id) {
    auto* dialogs = platform::Current().dialogs;
    FontChoice& choice = Open().choice;
    // The counter is read before the rule runs, so Reflect can tell whether the rule asked for a
    // new sample font.
    const int fonts = choice.sampleFonts;
    switch (id) {
        case kFaceList:
            PickFace(choice, dialogs->ListSelection(ItemOf(dialog, kFaceList)));
            break;
        case kSizeList:
            PickSize(choice, dialogs->ListSelection(ItemOf(dialog, kSizeList)));
            break;
        case kBase97Button:
        case kBase224Button:
        case kBase1488Button:
            PickBase(choice, id);
            break;
        // OK and Cancel end the dialog and return at once, without reflecting the state into the
        // controls.
        case 1:
            dialogs->End(dialog, ConfirmFontChoice(choice));
            Open().sampleFont.Reset();
            return;
        case 2:
            dialogs->End(dialog, CancelFontChoice(choice));
            Open().sampleFont.Reset();
            return;
        default:
            return;
    }
    Reflect(dialog, fonts);
}

}  // namespace

std::intptr_t FontDialogProc(platform::WindowId dialog, unsigned message, std::uintptr_t value,
                             std::intptr_t extra) {
    switch (message) {
        case platform::msg::kInitDialog:
            if (extra) OnOpen(dialog, *reinterpret_cast<const FontDialogRequest*>(extra));
            return 1;
        case platform::msg::kSize:
            // The width is in the low 16 bits of the value, and the height in the next 16.
            OnSize(dialog, static_cast<int>(value & 0xFFFF), static_cast<int>((value >> 16) & 0xFFFF));
            return 1;
        case platform::msg::kCommand:
            OnCommand(dialog, static_cast<int>(value & 0xFFFF));
            return 1;
        case platform::msg::kDestroy:
            // The sample field still has its surface, and the font goes with it.
            Open().sampleFont.Reset();
            return 0;
    }
    return 0;
}

int FontDialog(platform::WindowId owner, FontSpec& spec) {
    // The families are read afresh at every opening: fonts may have come or gone since.
    const FontDialogRequest request{&spec, platform::InstalledFontFamilies().value_or(std::vector<platform::FontFamily>{}),
                                    platform::FontFaceInUse(u"").value_or(u"")};
    const int code = platform::RunDialog(kFontTemplate, owner, FontDialogProc, reinterpret_cast<std::intptr_t>(&request));
    // The handler frees both at OK and Cancel; a dialog ended some other way (a quit request)
    // took the sample field's surface, and the font with it.
    Open().sampleFont.Abandon();
    Open().choice.families.Clear();
    return code;
}

}  // namespace vaelo
