#include "platform/qt/qt_clipboard.h"

#include <QByteArray>
#include <QClipboard>
#include <QGuiApplication>
#include <QMimeData>
#include <QString>
#include <algorithm>
#include <cstring>
#include <memory>

namespace vaelo::platform::qt {
namespace {

// Other programs offer RTF under more than one name; ours goes out under the first.
constexpr const char* kRtfReadTypes[] = {kRtfMimeType, "application/rtf", "text/richtext"};

QClipboard* Board() {
    return QGuiApplication::instance() != nullptr ? QGuiApplication::clipboard() : nullptr;
}

}  // namespace

std::optional<std::vector<std::uint8_t>> QtClipboard::Get(ClipboardFormat format) {
    QClipboard* board = Board();
    if (board == nullptr) return std::nullopt;
    const QMimeData* mime = board->mimeData(QClipboard::Clipboard);
    if (mime == nullptr) return std::nullopt;
    if (format == ClipboardFormat::UnicodeText) {
        if (!mime->hasText()) return std::nullopt;
        const QString text = mime->text();
        std::vector<std::uint8_t> out(static_cast<std::size_t>(text.size()) * sizeof(char16_t));
        if (!out.empty()) std::memcpy(out.data(), text.utf16(), out.size());
        return out;
    }
    for (const char* type : kRtfReadTypes) {
        if (!mime->hasFormat(QString::fromLatin1(type))) continue;
        const QByteArray bytes = mime->data(QString::fromLatin1(type));
        return std::vector<std::uint8_t>(bytes.begin(), bytes.end());
    }
    return std::nullopt;
}

bool QtClipboard::Put(std::span<const ClipboardItem> items) {
    QClipboard* board = Board();
    if (board == nullptr) return false;
    auto mime = std::make_unique<QMimeData>();
    for (const ClipboardItem& item : items) {
        const std::span<const std::uint8_t> data = item.data;
        if (item.format == ClipboardFormat::UnicodeText) {
            // The block ends with a zero unit; the desktop's text stops before it.
            const std::size_t units = data.size() / sizeof(char16_t);
            std::u16string text(units, u'\0');
            if (units > 0) std::memcpy(text.data(), data.data(), units * sizeof(char16_t));
            text.resize(std::min(text.size(), text.find(u'\0')));
            const QString qtext = QString::fromStdU16String(text);
            // text/plain is what Qt serves the X11 text targets (UTF8_STRING, STRING, TEXT)
            // from; the typed UTF-8 form is what GTK and browser fields ask for first. Both
            // hold the same text, a lone surrogate written as U+FFFD.
            mime->setText(qtext);
            mime->setData(QString::fromLatin1(kUtf8TextMimeType), qtext.toUtf8());
        } else {
            // A zero byte ends the document; a reader of the desktop's RTF would choke on it.
            const auto end = std::find(data.begin(), data.end(), std::uint8_t{0});
            mime->setData(QString::fromLatin1(kRtfMimeType),
                          QByteArray(reinterpret_cast<const char*>(data.data()),
                                     static_cast<qsizetype>(end - data.begin())));
        }
    }
    // The clipboard takes the data over.
    board->setMimeData(mime.release(), QClipboard::Clipboard);
    return true;
}

bool QtClipboard::Empty() {
    QClipboard* board = Board();
    if (board == nullptr) return false;
    board->clear(QClipboard::Clipboard);
    return true;
}

bool QtClipboard::PutPrimary(std::u16string_view text) {
    QClipboard* board = Board();
    if (board == nullptr || !board->supportsSelection()) return false;
    board->setText(QString::fromUtf16(text.data(), static_cast<qsizetype>(text.size())), QClipboard::Selection);
    return true;
}

}  // namespace vaelo::platform::qt
