/*
 * Keeps the formats of the last successful put in held_, at most one entry per format, and writes
 * a "clipboard ..." line to the shared event log for every Get, Put, Empty and primary put. While
 * failOpen is set, Get, Put and Empty log "cannot open" and change nothing. Preset and the query
 * helpers bypass both the log and failOpen.
 */
#include "platform/headless/headless_clipboard.h"

namespace vaelo::platform::headless {

const char* ClipboardFormatName(ClipboardFormat format) {
    return format == ClipboardFormat::UnicodeText ? "unicode-text" : "rich-text";
}

const HeadlessClipboard::Held* HeadlessClipboard::Find(ClipboardFormat format) const {
    for (const Held& h : held_)
        if (h.format == format) return &h;
    return nullptr;
}

std::optional<std::vector<std::uint8_t>> HeadlessClipboard::Get(ClipboardFormat format) {
    std::string line = std::string("clipboard get ") + ClipboardFormatName(format);
    if (failOpen) {
        log_.Add(line + ": cannot open");
        return std::nullopt;
    }
    const Held* h = Find(format);
    if (h == nullptr) {
        log_.Add(line + ": none");
        return std::nullopt;
    }
    log_.Add(line + ": " + std::to_string(h->data.size()) + " bytes");
    // The caller gets its own copy of the bytes, and the held data stays for later gets.
    return h->data;
}

bool HeadlessClipboard::Put(std::span<const ClipboardItem> items) {
    // One line for the whole put: "clipboard put rich-text 300 bytes, unicode-text 40 bytes".
    std::string line = "clipboard put";
    // The line is built before the failOpen check, so a refused put still names every format and
    // size it was given.
    for (std::size_t i = 0; i < items.size(); ++i)
        line += std::string(i == 0 ? " " : ", ") + ClipboardFormatName(items[i].format) + " " +
                std::to_string(items[i].data.size()) + " bytes";
    if (failOpen) {
        log_.Add(line + ": cannot open");
        return false;
    }
    // A put replaces everything held, even formats it does not bring.
    held_.clear();
    for (const ClipboardItem& item : items) {
        if (Find(item.format) != nullptr) continue;  // a format once: the first put stands
        held_.push_back({item.format, {item.data.begin(), item.data.end()}});
    }
    log_.Add(line);
    return true;
}

bool HeadlessClipboard::Empty() {
    if (failOpen) {
        log_.Add("clipboard empty: cannot open");
        return false;
    }
    held_.clear();
    log_.Add("clipboard empty");
    return true;
}

std::vector<ClipboardFormat> HeadlessClipboard::HeldFormats() const {
    std::vector<ClipboardFormat> out;
    for (const Held& h : held_) out.push_back(h.format);
    return out;
}

bool HeadlessClipboard::Holds(ClipboardFormat format) const { return Find(format) != nullptr; }

const std::vector<std::uint8_t>& HeadlessClipboard::HeldData(ClipboardFormat format) const {
    // A static empty vector, so the reference returned for a missing format stays valid.
    static const std::vector<std::uint8_t> none;
    const Held* h = Find(format);
    return h ? h->data : none;
}

void HeadlessClipboard::Preset(ClipboardFormat format, std::vector<std::uint8_t> data) {
    held_.clear();
    held_.push_back({format, std::move(data)});
}

bool HeadlessClipboard::PutPrimary(std::u16string_view text) {
    // The primary selection ignores failOpen and leaves held_ untouched.
    log_.Add("clipboard primary " + std::to_string(text.size()) + " units");
    primary.assign(text);
    return true;
}

}  // namespace vaelo::platform::headless
