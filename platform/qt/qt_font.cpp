#include "platform/qt/qt_font.h"

#include <QColor>
#include <QCoreApplication>
#include <QFontDatabase>
#include <QFontMetrics>
#include <QGlyphRun>
#include <QPainter>
#include <QPointF>
#include <QThread>
#include <algorithm>
#include <map>
#include <utility>

#include "platform/qt/qt_surface.h"

namespace vaelo::platform::qt {
namespace {

// The face the font matcher chose for a family and weight, at the size it was first asked
// for. A page's styles ask for the same face at several sizes, and each match costs a
// fontconfig query that outweighs the rest of making the font; a scalable face at another size
// is the same face scaled, with the same rendering options. Only faces of the GUI thread are
// kept (Qt's fonts belong to a thread), and they go before the application does.
using FaceKey = std::pair<QString, int>;
std::map<FaceKey, QRawFont>& Faces() {
    static auto* faces = new std::map<FaceKey, QRawFont>;
    return *faces;
}
bool gFacesForgottenAtEnd = false;

void ForgetFaces() {
    Faces().clear();
    gFacesForgottenAtEnd = false;  // the routine runs once: a later application registers again
}

bool OnGuiThread() {
    const QCoreApplication* app = QCoreApplication::instance();
    return app && QThread::currentThread() == app->thread();
}

}  // namespace

std::unique_ptr<QtFont> QtFont::Create(const QString& family, int pixelHeight, int weight,
                                       bool underline) {
    auto font = std::make_unique<QtFont>(Key{});
    font->font_ = QFont(family);
    font->font_.setPixelSize(pixelHeight);
    font->font_.setWeight(static_cast<QFont::Weight>(weight));
    font->font_.setKerning(false);
    font->font_.setUnderline(underline);
    font->underline_ = underline;
    font->boxAdvance_ = std::max(1, pixelHeight / 2);
    const bool guiThread = OnGuiThread();
    const FaceKey key{family, weight};
    if (guiThread) {
        if (auto known = Faces().find(key); known != Faces().end()) {
            font->raw_ = known->second;
            font->raw_.setPixelSize(pixelHeight);
            // The engine's own metrics, rounded as QFontMetrics rounds them.
            font->ascent_ = qRound(font->raw_.ascent());
            font->descent_ = qRound(font->raw_.descent());
            font->maxWidth_ = qRound(font->raw_.maxCharWidth());
            if (font->raw_.isValid()) return font;
        }
    }
    font->raw_ = QRawFont::fromFont(font->font_);
    if (!font->raw_.isValid()) return nullptr;
    const QFontMetrics metrics(font->font_);
    font->ascent_ = metrics.ascent();
    font->descent_ = metrics.descent();
    font->maxWidth_ = metrics.maxWidth();
    // A face of fixed sizes (a bitmap font) is matched anew for every size.
    if (guiThread &&
        QFontDatabase::isSmoothlyScalable(font->raw_.familyName(), font->raw_.styleName())) {
        Faces()[key] = font->raw_;
        if (!gFacesForgottenAtEnd) {
            qAddPostRoutine(ForgetFaces);
            gFacesForgottenAtEnd = true;
        }
    }
    return font;
}

void QtFont::MakeFallbacks() {
    fallbacksMade_ = true;
    const QString own = raw_.familyName();
    for (const QString& family : {QtSurface::DefaultFamily(), QStringLiteral("DejaVu Sans")}) {
        if (family.compare(own, Qt::CaseInsensitive) == 0) continue;
        QFont other(family);
        other.setPixelSize(font_.pixelSize());
        other.setWeight(font_.weight());
        QRawFont raw = QRawFont::fromFont(other);
        // Only a font that really is the family asked for: a stand-in chosen by the font
        // matcher could be anything.
        if (raw.isValid() && raw.familyName().compare(family, Qt::CaseInsensitive) == 0)
            fallbacks_.push_back(raw);
    }
}

const QRawFont& QtFont::Source(std::uint8_t source) const {
    return source == kOwn ? raw_ : fallbacks_[source - 1];
}

const QtFont::Glyph& QtFont::Fill(char16_t c) {
    auto& page = pages_[c >> 8];
    if (!page) page = std::make_unique<Page>();
    Glyph& glyph = (*page)[c & 0xFF];
    glyph = {0, boxAdvance_, kBox};
    // Surrogate units stay boxes: a lone unit has no glyph, and the glyph lookup would pair
    // neighbouring units up.
    if (c >= 0xD800 && c <= 0xDFFF) return glyph;
    const QChar ch(c);
    auto find = [&](const QRawFont& font, std::uint8_t source) {
        std::uint32_t index = 0;
        QPointF advance;
        int one = 1;
        // Glyph 0 is the font's "missing" glyph.
        if (!font.glyphIndexesForChars(&ch, 1, &index, &one) || one != 1 || index == 0 ||
            !font.advancesForGlyphIndexes(&index, &advance, 1, QRawFont::SeparateAdvances))
            return false;
        glyph = {index, std::max(0, qRound(advance.x())), source};
        return true;
    };
    if (find(raw_, kOwn)) return glyph;
    if (!fallbacksMade_) MakeFallbacks();
    for (std::size_t k = 0; k < fallbacks_.size(); ++k)
        if (find(fallbacks_[k], static_cast<std::uint8_t>(k + 1))) return glyph;
    return glyph;
}

int QtFont::Width(const char16_t* text, int count) {
    int width = 0;
    for (int i = 0; i < count; ++i) width += Lookup(text[i]).advance;
    return width;
}

int QtFont::Fit(const char16_t* text, int count, int maxWidth) {
    int width = 0;
    int i = 0;
    for (; i < count; ++i) {
        const int next = width + Lookup(text[i]).advance;
        if (next > maxWidth) break;
        width = next;
    }
    return i;
}

void QtFont::Draw(QPainter& painter, int x, int baseline, const char16_t* text, int count,
                  const QColor& color) {
    const int startX = x;
    painter.setPen(color);
    std::vector<std::uint32_t> indexes;
    std::vector<QPointF> positions;
    indexes.reserve(static_cast<std::size_t>(count));
    positions.reserve(static_cast<std::size_t>(count));
    std::uint8_t runSource = kOwn;
    auto flush = [&] {
        if (indexes.empty()) return;
        QGlyphRun run;
        run.setRawFont(Source(runSource));
        run.setRawData(indexes.data(), positions.data(), static_cast<int>(indexes.size()));
        painter.drawGlyphRun(QPointF(0, 0), run);
        indexes.clear();
        positions.clear();
    };
    for (int i = 0; i < count; ++i) {
        const Glyph& glyph = Lookup(text[i]);
        if (glyph.source == kBox) {
            // An outline inside the advance, from the baseline up to about the letter height.
            const int w = glyph.advance - 2;
            const int h = std::max(2, ascent_ * 7 / 10);
            if (w >= 2) {
                const int left = x + 1;
                const int top = baseline - h;
                painter.fillRect(left, top, w, 1, color);
                painter.fillRect(left, baseline - 1, w, 1, color);
                painter.fillRect(left, top, 1, h, color);
                painter.fillRect(left + w - 1, top, 1, h, color);
            }
        } else {
            if (glyph.source != runSource) flush();
            runSource = glyph.source;
            indexes.push_back(glyph.index);
            positions.emplace_back(x, baseline);
        }
        x += glyph.advance;
    }
    flush();
    if (underline_ && x > startX) {
        // Glyph runs carry no underline of their own: one line under the whole drawn width.
        const int thickness = std::max(1, static_cast<int>(raw_.lineThickness() + 0.5));
        const int y = baseline + std::max(1, static_cast<int>(raw_.underlinePosition() + 0.5));
        painter.fillRect(startX, y, x - startX, thickness, color);
    }
}

}  // namespace vaelo::platform::qt
