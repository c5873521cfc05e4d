#include "CharacterRamp.h"
#include "ColourTextRenderer.h"
#include "Fixtures.h"
#include "Fonts.h"
#include "GridRenderer.h"
#include "LogoStamp.h"
#include "PictureCodec.h"
#include "TextOnlyRenderer.h"

#include <QFontInfo>
#include <QPainter>
#include <QTest>

using namespace quill;

namespace {

// The reference drawing: one QPainter::drawText per cell, exactly as the cells are specified.
template <typename CharacterAndColour>
QImage drawTextReference(const GridCanvas& canvas, CharacterAndColour&& cell)
{
    QImage reference = canvas.art.copy();
    QPainter painter(&reference);
    painter.setFont(drawingFont());
    forEachCell(canvas, [&](quint32 pixel, int x, int y, bool lastInRow) {
        const auto [character, colour] = cell(pixel, lastInRow);
        painter.setPen(colour);
        painter.drawText(QRectF(x, y, 10, 10), Qt::AlignCenter | Qt::TextDontClip, QString(QChar(uchar(character))));
    });
    return reference;
}

QList<QByteArray> colourTextRows(const QByteArray& text, int rows, int columns)
{
    ColourTextCursor cursor(text);
    QList<QByteArray> result;
    for (int row = 0; row < rows; ++row) {
        QByteArray line;
        for (int column = 0; column < columns; ++column)
            line += cursor.next(column == columns - 1);
        result += line;
    }
    return result;
}

// A photo of every grey from black to white, so that the whole ramp is drawn.
QImage rampPhoto()
{
    return fixtures::picture(32, 16, [](int x, int y) {
        const quint32 grey = quint32(y * 32 + x) / 2;
        return 0xff000000u | (grey << 16) | (grey << 8) | grey;
    });
}

} // namespace

class RenderTest : public QObject {
    Q_OBJECT

private slots:
    void fontsAreTheBundledOnes()
    {
        QCOMPARE(QFontInfo(drawingFont()).family(), QStringLiteral("Liberation Mono"));
        QCOMPARE(QFontInfo(measuringFont(9)).family(), QStringLiteral("Roboto"));
        QCOMPARE(measureCellMetrics(8, 3).cellWidth, 5);
        QCOMPARE(measureCellMetrics(8, 3).rowPitch, 7);
        QCOMPARE(measureCellMetrics(9, 4).cellWidth, 6);
        QCOMPARE(measureCellMetrics(9, 4).rowPitch, 7);
    }

    void textOnlyMatchesDrawText()
    {
        const QImage photo = rampPhoto();
        const TextOnlyArt art = renderTextOnly(photo);
        QCOMPARE(art.outcome, RenderOutcome::Drawn);
        const GridCanvas canvas = prepareCanvas(photo, kTextOnlyStyle, textOnlyLogo());
        const QImage reference = drawTextReference(canvas, [](quint32 pixel, bool) {
            return std::pair{CharacterRamp(channelValue(pixel, Channel::Red)), QColor(Qt::black)};
        });
        QCOMPARE(fixtures::differingPixels(art.ArtBitmap, reference), 0);
        QVERIFY(fixtures::differingPixels(art.ArtBitmap, canvas.art) > 1000); // characters were drawn
    }

    void colourTextMatchesDrawText()
    {
        const QImage photo = fixtures::picture(40, 30, [](int x, int y) {
            return 0xff000000u | quint32(x * 6) << 16 | quint32(y * 8) << 8 | quint32((x * y) % 256);
        });
        const QByteArray text = "QUILLMARK @#%&*W; (ÉÀ) 0123456789";
        const ColourTextArt art = renderColourText(photo, text);
        const GridCanvas canvas = prepareCanvas(photo, kColourTextStyle, colourTextLogo());
        ColourTextCursor cursor(text);
        const QImage reference = drawTextReference(canvas, [&](quint32 pixel, bool lastInRow) {
            return std::pair{cursor.next(lastInRow), QColor::fromRgba(pixel)};
        });
        QCOMPARE(fixtures::differingPixels(art.ArtBitmap, reference), 0);
    }

    // A cell's colour is the pixel's premultiplied value, composited source-over with the glyph's
    // coverage: a transparent pixel leaves the background, a half-transparent one blends.
    void partlyTransparentColours()
    {
        const QImage photo = fixtures::picture(20, 4, [](int x, int) {
            return x < 10 ? 0x00000000u : 0x80804020u; // transparent, then half-transparent premultiplied
        });
        const ColourTextArt art = renderColourText(photo, "M");
        const GridCanvas canvas = prepareCanvas(photo, kColourTextStyle, colourTextLogo());
        const int cellWidth = canvas.metrics.cellWidth;
        int blended = 0;
        for (int y = 0; y < art.ArtBitmap.height(); ++y) {
            for (int x = 0; x < art.ArtBitmap.width(); ++x) {
                const quint32 drawn = fixtures::pixelAt(art.ArtBitmap, x, y);
                const quint32 under = fixtures::pixelAt(canvas.art, x, y);
                if (x < 9 * cellWidth) { // boxes of transparent cells only
                    QCOMPARE(drawn, under);
                } else if (drawn != under) {
                    ++blended;
                    QCOMPARE(qAlpha(drawn), 255); // source-over onto an opaque background stays opaque
                    QVERIFY(qRed(drawn) >= qRed(under) && qRed(drawn) <= qRed(under) + 0x80);
                }
            }
        }
        QVERIFY(blended > 50);
    }

    void colourTextWalk_data()
    {
        QTest::addColumn<QByteArray>("text");
        QTest::addColumn<int>("columns");
        QTest::addColumn<QList<QByteArray>>("rows");
        QTest::newRow("ABC on rows of 4") << QByteArray("ABC") << 4 << QList<QByteArray>{"ABCA", "ABCA", "ABCA"};
        QTest::newRow("A space B on rows of 2") << QByteArray("A B") << 2 << QList<QByteArray>{"A ", "BA", "A ", "BA"};
        QTest::newRow("AB space on rows of 3") << QByteArray("AB ") << 3 << QList<QByteArray>{"AB ", "AB ", "AB "};
        QTest::newRow("one character") << QByteArray("Q") << 3 << QList<QByteArray>{"QQQ", "QQQ"};
        QTest::newRow("empty text is blank") << QByteArray() << 2 << QList<QByteArray>{"  ", "  "};
        QTest::newRow("longer than a row runs on") << QByteArray("ABCDEFG") << 3
                                                   << QList<QByteArray>{"ABC", "CDE", "EFG", "GAB"};
    }

    void colourTextWalk()
    {
        QFETCH(QByteArray, text);
        QFETCH(int, columns);
        QFETCH(QList<QByteArray>, rows);
        QCOMPARE(colourTextRows(text, int(rows.size()), columns), rows);
    }

    void emptyTextDrawsBackgroundAndLogoOnly()
    {
        const QImage photo = fixtures::gradient(60, 40);
        const ColourTextArt art = renderColourText(photo, QByteArray());
        QCOMPARE(art.outcome, RenderOutcome::Drawn);
        const GridCanvas canvas = prepareCanvas(photo, kColourTextStyle, colourTextLogo());
        QCOMPARE(fixtures::differingPixels(art.ArtBitmap, canvas.art), 0);
        QCOMPARE(fixtures::pixelAt(art.ArtBitmap, art.ArtBitmap.width() - 1, art.ArtBitmap.height() - 1), 0xFF2F4F4Fu);
    }

    void textRows()
    {
        const TextOnlyArt art = renderTextOnly(fixtures::gradient(333, 100));
        QCOMPARE(art.ArtText.size(), 100 * 335);
        const QList<QByteArray> lines = art.ArtText.split('\n');
        QCOMPARE(lines.size(), 101); // the last line is ended too
        QVERIFY(lines.last().isEmpty());
        for (qsizetype i = 0; i < 100; ++i) {
            QCOMPARE(lines[i].size(), 334);
            QVERIFY(lines[i].endsWith('\r'));
        }
        QCOMPARE(art.ArtBitmap.size(), QSize(333 * 6, 100 * 7));
    }

    void portraitTextRows()
    {
        const TextOnlyArt art = renderTextOnly(fixtures::filled(100, 400, 0xffffffffu));
        const QList<QByteArray> lines = art.ArtText.split('\n');
        QCOMPARE(lines.size(), 334);
        QCOMPARE(lines.first(), QByteArray(83, ' ') + '\r'); // white gives spaces, kept in the text
    }

    void channelChoice_data()
    {
        QTest::addColumn<int>("channel");
        QTest::addColumn<char>("character");
        QTest::newRow("red") << int(Channel::Red) << ' ';
        QTest::newRow("blue") << int(Channel::Blue) << '@';
        QTest::newRow("green") << int(Channel::Green) << '@';
    }

    void channelChoice()
    {
        QFETCH(int, channel);
        QFETCH(char, character);
        const TextOnlyArt art = composeTextOnly(fixtures::filled(3, 2, 0xffff0000u), {Channel(channel)});
        QCOMPARE(art.ArtText, QByteArray(3, character) + "\r\n" + QByteArray(3, character) + "\r\n");
        // Drawing gives the same text as composing it alone.
        QCOMPARE(renderTextOnly(fixtures::filled(3, 2, 0xffff0000u), {Channel(channel)}).ArtText, art.ArtText);
    }

    void nothingToDraw()
    {
        const TextOnlyArt textOnly = renderTextOnly(QImage());
        QCOMPARE(textOnly.outcome, RenderOutcome::NoContent);
        QVERIFY(textOnly.ArtBitmap.isNull());
        QVERIFY(textOnly.ArtText.isEmpty());
        QCOMPARE(composeTextOnly(QImage()).outcome, RenderOutcome::NoContent);
        QCOMPARE(renderColourText(QImage(), "X").outcome, RenderOutcome::NoContent);
    }

    void logoStampClips_data()
    {
        QTest::addColumn<QSize>("art");
        QTest::newRow("smaller both ways") << QSize(3, 2);
        QTest::newRow("narrower") << QSize(2, 6);
        QTest::newRow("lower") << QSize(8, 1);
        QTest::newRow("larger") << QSize(8, 6);
    }

    void logoStampClips()
    {
        QFETCH(QSize, art);
        // Key pixels (red 230) are copied as they are, alpha included; all others leave the background.
        const quint32 key = 0xffe6e6e6u, edge = 0x80737373u, chance = 0xe6e6e6e6u;
        const QImage logo = fixtures::picture(4, 3, [&](int x, int y) {
            return (x + y) % 3 == 0 ? key : (x == 3 ? chance : (y == 1 ? edge : 0u));
        });
        QImage canvas = fixtures::filled(art.width(), art.height(), 0xffffffffu);
        LogoStamp(canvas, logo, kTextOnlyLogoKey);
        for (int y = 0; y < art.height(); ++y) {
            for (int x = 0; x < art.width(); ++x) {
                const bool inside = x < 4 && y < 3;
                const quint32 source = inside ? fixtures::pixelAt(logo, x, y) : 0u;
                const bool copied = inside && qRed(source) == 230;
                QCOMPARE(fixtures::pixelAt(canvas, x, y), copied ? source : 0xffffffffu);
            }
        }
    }

    void bundledLogos()
    {
        for (const auto& [logo, key] : {std::pair{textOnlyLogo(), 230}, std::pair{colourTextLogo(), 128}}) {
            QCOMPARE(logo.size(), QSize(342, 131));
            int solid = 0, transparent = 0;
            for (int y = 0; y < logo.height(); ++y) {
                for (int x = 0; x < logo.width(); ++x) {
                    const quint32 pixel = fixtures::pixelAt(logo, x, y);
                    solid += pixel == (0xff000000u | quint32(key) * 0x010101u);
                    transparent += pixel == 0;
                }
            }
            QVERIFY(solid > 2000);
            QVERIFY(transparent > 30000);
        }
    }

    void pngHandOverIsExact()
    {
        const TextOnlyArt art = renderTextOnly(rampPhoto());
        const QImage viewed = pngRoundTrip(art.ArtBitmap);
        QCOMPARE(viewed.format(), QImage::Format_ARGB32_Premultiplied);
        QCOMPARE(fixtures::differingPixels(viewed, art.ArtBitmap), 0);
    }
};

QTEST_MAIN(RenderTest)
#include "test_render.moc"
