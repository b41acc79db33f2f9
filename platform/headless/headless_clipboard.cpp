#include "platform/headless/headless_clipboard.h"

namespace vaelo::platform::headless {

const char* ClipboardFormatName(ClipboardFormat format) {
    return format == ClipboardFormat::UnicodeText ? "unicode-text" : "rich-text";
}

std::optional<std::vector<std::uint8_t>> HeadlessClipboard::Get(ClipboardFormat format) {
    std::string line = std::string("clipboard get ") + ClipboardFormatName(format);
    if (failOpen) {
        log_.Add(line + ": cannot open");
        return std::nullopt;
    }
    if (format_ != format) {
        log_.Add(line + ": none");
        return std::nullopt;
    }
    log_.Add(line + ": " + std::to_string(data_.size()) + " bytes");
    return data_;
}

bool HeadlessClipboard::Put(ClipboardFormat format, std::span<const std::uint8_t> data) {
    std::string line = std::string("clipboard put ") + ClipboardFormatName(format) + " " +
                       std::to_string(data.size()) + " bytes";
    if (failOpen) {
        log_.Add(line + ": cannot open");
        return false;
    }
    format_ = format;
    data_.assign(data.begin(), data.end());
    log_.Add(line);
    return true;
}

bool HeadlessClipboard::Empty() {
    if (failOpen) {
        log_.Add("clipboard empty: cannot open");
        return false;
    }
    format_.reset();
    data_.clear();
    log_.Add("clipboard empty");
    return true;
}

void HeadlessClipboard::Preset(ClipboardFormat format, std::vector<std::uint8_t> data) {
    format_ = format;
    data_ = std::move(data);
}

}  // namespace vaelo::platform::headless
