// A font of the Qt surface made at one more size of a face it already holds: the face is
// scaled instead of matched again, and nothing of what a page shows may tell the two apart.
#include "platform/qt/qt_font.h"

#include <gtest/gtest.h>

#include <QFontMetrics>
#include <QGlyphRun>
#include <QImage>
#include <QPainter>

#include "platform/qt/qt_surface.h"
#include "tests/platform/qt_test_app.h"

namespace vaelo::platform::qt {
namespace {

const QString kText = QString::fromUtf8("ראשית על השער, Abc 123!");

QImage Paper(int width, int height) {
    QImage image(width, height, QImage::Format_RGB32);
    image.fill(Qt::white);
    return image;
}

// The text as a font fresh from the matcher draws it: its glyphs at whole-pixel advances.
QImage DrawnFresh(const QRawFont& raw, int width, int height, int baseline) {
    QImage image = Paper(width, height);
    const QList<quint32> glyphs = raw.glyphIndexesForString(kText);
    const QList<QPointF> advances = raw.advancesForGlyphIndexes(glyphs, QRawFont::SeparateAdvances);
    QList<QPointF> positions;
    int x = 2;
    for (const QPointF& advance : advances) {
        positions.append(QPointF(x, baseline));
        x += std::max(0, qRound(advance.x()));
    }
    QGlyphRun run;
    run.setRawFont(raw);
    run.setGlyphIndexes(glyphs);
    run.setPositions(positions);
    QPainter painter(&image);
    painter.setPen(Qt::black);
    painter.drawGlyphRun(QPointF(0, 0), run);
    return image;
}

TEST(QtFont, AFaceAtAnotherSizeMeasuresAndDrawsAsAFreshMatch) {
    vaelo::testing::QtTestApp();
    const QString family = QtSurface::DefaultFamily();
    for (const int weight : {400, 700}) {
        // The first size puts the face in the font's keeping; the others are made from it.
        ASSERT_NE(QtFont::Create(family, 16, weight), nullptr);
        for (const int size : {9, 14, 20, 33}) {
            SCOPED_TRACE(::testing::Message() << family.toStdString() << " weight " << weight
                                              << " at " << size << " px");
            const std::unique_ptr<QtFont> font = QtFont::Create(family, size, weight);
            ASSERT_NE(font, nullptr);
            QFont asked(family);
            asked.setPixelSize(size);
            asked.setWeight(static_cast<QFont::Weight>(weight));
            asked.setKerning(false);
            const QFontMetrics metrics(asked);
            EXPECT_EQ(font->Ascent(), metrics.ascent());
            EXPECT_EQ(font->Height(), metrics.ascent() + metrics.descent());
            EXPECT_EQ(font->MaxWidth(), metrics.maxWidth());

            const int width = 40 * size, height = 2 * size, baseline = size + size / 2;
            QImage drawn = Paper(width, height);
            {
                QPainter painter(&drawn);
                const std::u16string text = kText.toStdU16String();
                font->Draw(painter, 2, baseline, text.data(), static_cast<int>(text.size()),
                           Qt::black);
            }
            EXPECT_EQ(drawn, DrawnFresh(QRawFont::fromFont(asked), width, height, baseline));
        }
    }
}

}  // namespace
}  // namespace vaelo::platform::qt
