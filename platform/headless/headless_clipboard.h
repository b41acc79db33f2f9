// The headless clipboard: one in-memory clipboard holding the formats of the last put, as the
// desktop one does. Every call is recorded in the shared event log, and a test can make the
// clipboard refuse to open, or leave data there as another program would.
//
//  [X] Get, Put (one or several formats at once), Empty; recorded as "clipboard ..." lines.
//  [X] A clipboard that cannot be opened (failOpen): nothing changes, the call says so.
//  [X] The primary selection, kept apart ("clipboard primary N units").
#pragma once

#include <optional>
#include <string_view>
#include <string>
#include <vector>

#include "platform/clipboard.h"
#include "platform/headless/headless_windows.h"

namespace vaelo::platform::headless {

const char* ClipboardFormatName(ClipboardFormat format);

class HeadlessClipboard final : public Clipboard {
  public:
    explicit HeadlessClipboard(EventLog& log) : log_(log) {}

    using Clipboard::Put;
    std::optional<std::vector<std::uint8_t>> Get(ClipboardFormat format) override;
    bool Put(std::span<const ClipboardItem> items) override;
    bool Empty() override;
    bool PutPrimary(std::u16string_view text) override;
    std::u16string primary;  // the primary selection's text

    // Test helpers: what the clipboard holds, without a log line. The formats in the order
    // they were put; HeldData is the data of `format`, empty when it holds none.
    std::vector<ClipboardFormat> HeldFormats() const;
    bool Holds(ClipboardFormat format) const;
    const std::vector<std::uint8_t>& HeldData(ClipboardFormat format) const;
    // Places data as another program would: no log line. Replaces everything held.
    void Preset(ClipboardFormat format, std::vector<std::uint8_t> data);
    bool failOpen = false;

  private:
    struct Held {
        ClipboardFormat format;
        std::vector<std::uint8_t> data;
    };
    const Held* Find(ClipboardFormat format) const;

    EventLog& log_;
    std::vector<Held> held_;
};

}  // namespace vaelo::platform::headless
