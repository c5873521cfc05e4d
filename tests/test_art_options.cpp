// The engine's options that change the art: ramps and the sampling of text rows.
#include "CharacterRamp.h"
#include "Fixtures.h"
#include "TextOnlyRenderer.h"

#include <QTest>

using namespace quill;

namespace {

QImage greys(const QList<int>& values)
{
    // Makes a picture one pixel high with a pixel per value. The values must lie between 0 and
    // 255, since they are shifted into the channels without a mask.
    return fixtures::picture(int(values.size()), 1, [&](int x, int) {
        const auto grey = quint32(values[x]);
        return 0xFF000000u | (grey << 16) | (grey << 8) | grey;
    });
}

// Rows "0\r\n1\r\n..." of `count` one-character lines, the character naming the row.
QByteArray numberedRows(int count)
{
    // The digit repeats after ten rows, so a test can tell rows apart by it just up to ten; the
    // longest case below has nine.
    QByteArray text;
    for (int row = 0; row < count; ++row)
        text += QByteArray::number(row % 10) + "\r\n";
    // The last row ends in CR LF as well, like the text of a composed grid.
    return text;
}

} // namespace

class ArtOptionsTest : public QObject {
    Q_OBJECT

private slots:
    void defaultRampIsTheCharacterRamp()
    {
        for (int value = 0; value < 256; ++value)
            QCOMPARE(characterRampTable()[size_t(value)], CharacterRamp(quint8(value)));
        // Options left at their defaults must hold this same table, or art made without a ramp
        // would change.
        QCOMPARE(TextOnlyOptions{}.ramp, characterRampTable());
    }

    void evenRamp_data()
    {
        // The character's index is value * length / 256 in whole numbers. With two characters 127
        // gives 254 / 256 = 0 and 128 gives 1; with ten, 255 gives 2550 / 256 = 9, so the largest
        // value still stays inside the ramp.
        QTest::addColumn<QByteArray>("characters");
        QTest::addColumn<int>("value");
        QTest::addColumn<char>("character");
        QTest::newRow("two: 0") << QByteArray("@ ") << 0 << '@';
        QTest::newRow("two: 127") << QByteArray("@ ") << 127 << '@';
        QTest::newRow("two: 128") << QByteArray("@ ") << 128 << ' ';
        QTest::newRow("two: 255") << QByteArray("@ ") << 255 << ' ';
        QTest::newRow("three: 85") << QByteArray("#+.") << 85 << '#';   // 85 * 3 / 256 = 0
        QTest::newRow("three: 86") << QByteArray("#+.") << 86 << '+';   // 258 / 256 = 1
        QTest::newRow("three: 170") << QByteArray("#+.") << 170 << '+'; // 510 / 256 = 1
        QTest::newRow("three: 171") << QByteArray("#+.") << 171 << '.'; // 513 / 256 = 2
        QTest::newRow("ten: 25") << QByteArray("0123456789") << 25 << '0';
        QTest::newRow("ten: 26") << QByteArray("0123456789") << 26 << '1';
        QTest::newRow("ten: 255") << QByteArray("0123456789") << 255 << '9';
    }

    void evenRamp()
    {
        QFETCH(QByteArray, characters);
        QFETCH(int, value);
        // The quill:: is needed: inside the class the plain name finds the test slot, which hides
        // the function.
        QTEST(quill::evenRamp(characters)[size_t(value)], "character");
    }

    void evenRampOf256CharactersUsesEachOnce()
    {
        // At this length the index equals the value. The first character is a zero byte, so the
        // ramp must be taken by its length and not as a C string.
        QByteArray characters;
        for (int i = 0; i < 256; ++i)
            characters += char(i);
        const RampTable table = quill::evenRamp(characters);
        for (int value = 0; value < 256; ++value)
            QCOMPARE(uchar(table[size_t(value)]), uchar(value));
    }

    void rampPicksTheTextAndThePicture()
    {
        TextOnlyOptions options;
        // The two-character ramp changes at 128, so the greys 0 and 127 give '@' while 128 and 255
        // give a space.
        options.ramp = quill::evenRamp("@ ");
        const QImage photo = greys({0, 127, 128, 255});
        QCOMPARE(composeTextOnlyGrid(photo, options).textRows(), QByteArray("@@  \r\n"));

        const TextOnlyArt custom = renderTextOnly(photo, options);
        QCOMPARE(custom.ArtText, QByteArray("@@  \r\n"));
        // The same grid, other characters in the middle cells.
        const TextOnlyArt standard = renderTextOnly(photo);
        // The default ramp agrees with the custom one for 0 and 255 and differs for the two middle
        // greys, so a difference between the pictures can come from those cells alone.
        QCOMPARE(standard.ArtText, QByteArray("@ll \r\n"));
        QCOMPARE(custom.ArtBitmap.size(), standard.ArtBitmap.size());
        QVERIFY(fixtures::differingPixels(custom.ArtBitmap, standard.ArtBitmap) > 0);
    }

    void sampleTextRows_data()
    {
        QTest::addColumn<int>("rows");
        QTest::addColumn<double>("aspect");
        QTest::addColumn<QByteArray>("kept"); // the rows kept, by their number
        // The expected rows fit this rule: keep rows * aspect, rounded and at least one, and take
        // the middle of each equal share. For 7 rows at 0.5 that is 4 shares of 1.75 rows, with
        // middles at 0.875, 2.625, 4.375 and 6.125, hence rows 0, 2, 4 and 6.
        QTest::newRow("half of 8: the middle of each pair") << 8 << 0.5 << QByteArray("1357");
        QTest::newRow("half of 7 rounds to 4") << 7 << 0.5 << QByteArray("0246");
        QTest::newRow("third of 9") << 9 << 1.0 / 3 << QByteArray("147");
        QTest::newRow("0.6 of 5") << 5 << 0.6 << QByteArray("024");
        QTest::newRow("one row stays one") << 1 << 0.5 << QByteArray("0");
        QTest::newRow("tiny aspect keeps one row") << 6 << 0.01 << QByteArray("3");
        QTest::newRow("1 keeps every row") << 4 << 1.0 << QByteArray("0123");
        // An aspect of 0 turns sampling off, whereas a tiny one such as 0.01 cuts the text down to
        // a single row.
        QTest::newRow("0 keeps every row") << 4 << 0.0 << QByteArray("0123");
    }

    void sampleTextRows()
    {
        QFETCH(int, rows);
        QFETCH(double, aspect);
        QFETCH(QByteArray, kept);
        QByteArray expected;
        // Turns a string such as "1357" into full rows with the line ends of numberedRows, so the
        // comparison covers the CR LF too.
        for (const char row : kept)
            expected += QByteArray(1, row) + "\r\n";
        QCOMPARE(quill::sampleTextRows(numberedRows(rows), aspect), expected);
    }

    void sampledRowsKeepTheirLength()
    {
        const QImage photo = fixtures::gradient(40, 30);
        const QByteArray text = composeTextOnlyGrid(photo).textRows();
        // Halving 30 rows takes the second of each pair, so sampled row i must equal row 2 * i + 1
        // of the full text. Splitting at the line feed leaves the CR on each piece, and so it is
        // compared as well.
        const QByteArray sampled = quill::sampleTextRows(text, 0.5);
        const QList<QByteArray> lines = sampled.split('\n');
        QCOMPARE(lines.size(), 16); // 15 rows and what follows the last line feed
        for (qsizetype i = 0; i < 15; ++i)
            QCOMPARE(lines[i], text.split('\n')[2 * i + 1]);
    }
};

QTEST_MAIN(ArtOptionsTest)
#include "test_art_options.moc"
