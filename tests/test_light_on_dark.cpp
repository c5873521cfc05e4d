// The text model's --invert (light on black) and --colour (each character in its pixel's colour),
// through every output of the converter.
#include "ConverterOutputs.h"
#include "Fixtures.h"
#include "ProgramRuns.h"

#include <QDir>
#include <QFile>
#include <QHash>
#include <QImage>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

namespace {

// The folder is where the relative names in the arguments are looked up, so "red.png" is found
// beside the fixtures, while a run in a subfolder has to ask for "../large-red.png".
Run convert(const QString& folder, const QStringList& arguments)
{
    return runProgram(QStringLiteral(QUILLMARK_CONVERTER), folder, arguments);
}

// The text model gives such a small photo one character a pixel, so the tests expect three rows of
// six characters.
QImage filledPhoto(quint32 colour)
{
    return fixtures::filled(6, 3, colour);
}

// The bytes that --txt must print for a flat photo: each of the three rows ends in CR LF, the last
// one too, which makes 3 * (6 + 2) = 24 bytes.
QByteArray rowsOf(char character)
{
    QByteArray rows;
    for (int row = 0; row < 3; ++row)
        rows += QByteArray(6, character) + "\r\n";
    return rows;
}

// How many of the picture's pixels are plainly red: ink in red, or red blended with its background.
int redPixels(const QImage& picture)
{
    const QImage argb = picture.convertToFormat(QImage::Format_ARGB32);
    int count = 0;
    for (int y = 0; y < argb.height(); ++y)
        for (int x = 0; x < argb.width(); ++x) {
            const QRgb pixel = argb.pixel(x, y);
            // Red must lead green by more than 100, and green must equal blue. Pure red passes,
            // and so does its half blend with white (255, 128, 128), since 255 > 228. A grey or
            // white pixel fails because its channels are equal.
            count += qRed(pixel) > 100 + qGreen(pixel) && qGreen(pixel) == qBlue(pixel) ? 1 : 0;
        }
    return count;
}

// Counts neutral pixels above 128, which are white ink and the lighter half of its blends with
// black. A white background would be counted too, so this says something only about a picture on
// black.
int lightGreyPixels(const QImage& picture)
{
    const QImage argb = picture.convertToFormat(QImage::Format_ARGB32);
    int count = 0;
    for (int y = 0; y < argb.height(); ++y)
        for (int x = 0; x < argb.width(); ++x) {
            const QRgb pixel = argb.pixel(x, y);
            count += qRed(pixel) > 128 && qRed(pixel) == qGreen(pixel) && qGreen(pixel) == qBlue(pixel) ? 1 : 0;
        }
    return count;
}

QRgb mostCommonColour(const QImage& picture)
{
    const QImage argb = picture.convertToFormat(QImage::Format_ARGB32);
    QHash<QRgb, int> counts;
    for (int y = 0; y < argb.height(); ++y)
        for (int x = 0; x < argb.width(); ++x)
            ++counts[argb.pixel(x, y)];
    // A key that is not in the table counts as 0, so the first entry met replaces this start
    // value, and a picture without pixels gives 0. On a tie the winner depends on the hash's
    // order, so the picture needs one clear background.
    QRgb most = 0;
    for (auto it = counts.cbegin(); it != counts.cend(); ++it)
        if (it.value() > counts.value(most))
            most = it.key();
    return most;
}

} // namespace

class LightOnDarkTest : public QObject {
    Q_OBJECT

private:
    // Holds the photos and every output; it is removed with the test object.
    QTemporaryDir dir_;
    QString path(const QString& name) const { return QDir(dir_.path()).filePath(name); }

private slots:
    // Qt Test runs this before the other slots, which all read these photos. Each save is checked
    // here, so that a missing fixture does not show up later as a failure of the converter.
    void initTestCase()
    {
        QVERIFY(dir_.isValid());
        QVERIFY(filledPhoto(0xFFFFFFFF).save(path("white.png")));
        QVERIFY(filledPhoto(0xFF000000).save(path("black.png")));
        QVERIFY(filledPhoto(0xFF646464).save(path("grey100.png")));
        QVERIFY(filledPhoto(0xFFC8C8C8).save(path("grey200.png")));
        QVERIFY(filledPhoto(0xFFFF0000).save(path("red.png")));
        QVERIFY(fixtures::filled(60, 40, 0xFFFF0000).save(path("large-red.png"))); // more than the logo
    }

    // The ramp read the other way: the lightest value gets the darkest character.
    void invertedRows_data()
    {
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<char>("character");
        QTest::newRow("white, default light") << QStringList{"white.png"} << '@';
        QTest::newRow("black, light 0") << QStringList{"--light", "0", "black.png"} << ' ';
        // no light is added by default: black stays black (at 50 it was grey 50, rows of "<")
        QTest::newRow("black, default light") << QStringList{"black.png"} << ' ';
        QTest::newRow("black, light 50") << QStringList{"--light", "50", "black.png"} << '<';
        // "@ " spreads 0..127 to "@" and 128..255 to " ": read the other way, 100 is 155 and 200 is 55.
        QTest::newRow("own ramp, 100") << QStringList{"--light", "0", "--ramp", "@ ", "grey100.png"} << ' ';
        QTest::newRow("own ramp, 200") << QStringList{"--light", "0", "--ramp", "@ ", "grey200.png"} << '@';
    }

    // The photo's name comes last in each row's arguments, after the options; "-" sends the rows
    // to standard output, where they are compared byte for byte.
    void invertedRows()
    {
        QFETCH(QStringList, arguments);
        QFETCH(char, character);
        const Run run = convert(dir_.path(), QStringList{"--invert", "--txt", "-"} + arguments);
        COMPARE_EXIT(run, 0);
        QCOMPARE(run.out, rowsOf(character));
    }

    void redPhotosCharactersAreRedOnTheWebPage()
    {
        // With the light added the colour is the lit pixel's: with --invert no light is added unless
        // --light says so, the text model adds 50 on each channel by default otherwise.
        const struct {
            QStringList arguments;
            QString colour;
            QString background;
        } cases[] = {
            {{"--invert", "--light", "0"}, "#FF0000", "#000000"},
            {{"--invert"}, "#FF0000", "#000000"},
            {{"--invert", "--light", "50"}, "#FF3232", "#000000"},
            {{"--light", "50", "--invert"}, "#FF3232", "#000000"},
            {{"--channel", "green", "--light", "0"}, "#FF0000", "#FFFFFF"},
        };
        for (const auto& expected : cases) {
            const Run run = convert(dir_.path(), QStringList{"--colour", "--html", "-"} + expected.arguments
                                                     + QStringList{"red.png"});
            COMPARE_EXIT(run, 0);
            const converter_outputs::Page page = converter_outputs::readPage(run.out);
            QVERIFY2(page.error.isEmpty(), qPrintable(page.error));
            QCOMPARE(page.text, QStringLiteral("@@@@@@\n@@@@@@\n@@@@@@"));
            QCOMPARE(page.colours, QStringList(18, expected.colour));
            QVERIFY2(run.out.contains("background:" + expected.background.toLatin1()), run.out.constData());
        }
    }

    // Each option changes every output that shows it, and the ANSI text opens to the text model.
    void bothReachEveryOutput()
    {
        const QStringList outputs{"-o", "x.png", "--html", "x.html", "--svg", "x.svg", "--pdf", "x.pdf"};
        const auto outputsOf = [&](const QString& folder, const QStringList& options) {
            QDir(path(folder)).removeRecursively();
            QDir(dir_.path()).mkdir(folder);
            const Run run = convert(path(folder), options + outputs + QStringList{"../large-red.png"});
            if (run.exitCode != 0)
                qWarning("%s", run.err.constData());
            return run.exitCode;
        };
        QCOMPARE(outputsOf("plain", {"--channel", "green", "--light", "0"}), 0);
        QCOMPARE(outputsOf("invert", {"--channel", "red", "--light", "0", "--invert"}), 0);
        QCOMPARE(outputsOf("colour", {"--channel", "green", "--light", "0", "--colour"}), 0);
        QCOMPARE(outputsOf("both", {"--channel", "red", "--light", "0", "--invert", "--colour"}), 0);
        for (const char* file : {"x.png", "x.html", "x.svg", "x.pdf"})
            for (const char* folder : {"invert", "colour", "both"})
                QVERIFY2(readAll(path(QStringLiteral("plain/") + file)) != readAll(path(QStringLiteral("%1/%2").arg(folder, file))),
                         qPrintable(QStringLiteral("%1/%2").arg(folder, file)));

        // The picture: its background (its most common colour) and the colour of its ink.
        const QImage plain(path("plain/x.png")), inverted(path("invert/x.png")), coloured(path("colour/x.png")),
            both(path("both/x.png"));
        QCOMPARE(mostCommonColour(plain), qRgb(255, 255, 255));
        QCOMPARE(mostCommonColour(inverted), qRgb(0, 0, 0));
        QCOMPARE(mostCommonColour(coloured), qRgb(255, 255, 255));
        QCOMPARE(mostCommonColour(both), qRgb(0, 0, 0));
        QCOMPARE(redPixels(plain), 0);
        QCOMPARE(redPixels(inverted), 0);
        QVERIFY(redPixels(coloured) > 1000 && redPixels(both) > 1000);
        QVERIFY(lightGreyPixels(inverted) > 1000); // light ink on the black

        // The SVG: its background and the characters' fill.
        const QByteArray svg = readAll(path("both/x.svg"));
        QVERIFY2(svg.contains("fill=\"#000000\"") && svg.contains("fill=\"#FF0000\""), svg.left(2000).constData());
        QVERIFY(readAll(path("invert/x.svg")).contains("fill=\"#FFFFFF\""));

        // ANSI: the text model's colours on the terminal, only with one of the options.
        const Run ansi = convert(dir_.path(), {"--invert", "--colour", "--light", "0", "--ansi", "red.png"});
        COMPARE_EXIT(ansi, 0);
        const QStringList rows = QString::fromUtf8(ansi.out).split(u'\n', Qt::SkipEmptyParts);
        QCOMPARE(rows.size(), 3);
        for (const QString& row : rows) {
            const converter_outputs::AnsiRow read = converter_outputs::readAnsiRow(row);
            QVERIFY2(read.error.isEmpty(), qPrintable(read.error));
            QCOMPARE(read.background, 0x000000u);
            QCOMPARE(read.runs.size(), 1);
            QCOMPARE(read.runs.first().colour, 0xFF0000u);
            QCOMPARE(read.characters(), QStringLiteral("@@@@@@"));
        }
        const Run whiteOnBlack = convert(dir_.path(), {"--invert", "--ansi", "white.png"});
        COMPARE_EXIT(whiteOnBlack, 0);
        const converter_outputs::AnsiRow first = converter_outputs::readAnsiRow(QString::fromUtf8(whiteOnBlack.out).section(u'\n', 0, 0));
        QCOMPARE(first.background, 0x000000u);
        QCOMPARE(first.runs.first().colour, 0xFFFFFFu);
        // The model's own black on white: the text model's ANSI text needs neither.
        const Run plainAnsi = convert(dir_.path(), {"--ansi", "white.png"});
        COMPARE_EXIT(plainAnsi, 0);
        const converter_outputs::AnsiRow plainRow = converter_outputs::readAnsiRow(QString::fromUtf8(plainAnsi.out).section(u'\n', 0, 0));
        QCOMPARE(plainRow.background, 0xFFFFFFu);
        QCOMPARE(plainRow.runs.first().colour, 0x000000u);
    }

    void usageErrors_data()
    {
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<QString>("message");
        QTest::newRow("colour model") << QStringList{"--model", "colour", "--invert", "-o", "x.png", "red.png"}
                                      << "--invert and --colour are for the text model";
        QTest::newRow("rows have no colour") << QStringList{"--colour", "--txt", "-", "red.png"}
                                             << "the text rows have no colour";
    }

    // A usage error must show twice: as exit code 2 and as a message on the error output that
    // contains the given words.
    void usageErrors()
    {
        QFETCH(QStringList, arguments);
        QFETCH(QString, message);
        const Run run = convert(dir_.path(), arguments);
        COMPARE_EXIT(run, 2);
        QVERIFY2(run.err.contains(message.toUtf8()), run.err.constData());
    }
};

QTEST_MAIN(LightOnDarkTest)
#include "test_light_on_dark.moc"
