// The headless clipboard: one in-memory clipboard holding at most one format, as the desktop
// one does after a put. Every call is recorded in the shared event log, and a test can make the
// clipboard refuse to open, or leave data there as another program would.
//
//  [X] Get, Put (one format at a time), Empty; recorded as "clipboard ..." lines.
//  [X] A clipboard that cannot be opened (failOpen): nothing changes, the call says so.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "platform/clipboard.h"
#include "platform/headless/headless_windows.h"

namespace vaelo::platform::headless {

const char* ClipboardFormatName(ClipboardFormat format);

class HeadlessClipboard final : public Clipboard {
  public:
    explicit HeadlessClipboard(EventLog& log) : log_(log) {}

    std::optional<std::vector<std::uint8_t>> Get(ClipboardFormat format) override;
    bool Put(ClipboardFormat format, std::span<const std::uint8_t> data) override;
    bool Empty() override;

    // Test helpers: what the clipboard holds, without a log line.
    std::optional<ClipboardFormat> HeldFormat() const { return format_; }
    const std::vector<std::uint8_t>& HeldData() const { return data_; }
    // Places data as another program would: no log line.
    void Preset(ClipboardFormat format, std::vector<std::uint8_t> data);
    bool failOpen = false;

  private:
    EventLog& log_;
    std::optional<ClipboardFormat> format_;
    std::vector<std::uint8_t> data_;
};

}  // namespace vaelo::platform::headless
