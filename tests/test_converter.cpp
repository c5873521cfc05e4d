// quillmark-convert end to end: the program run as a user runs it, over photos made here.
#include "CharacterRamp.h"
#include "ConverterOutputs.h"
#include "Fixtures.h"
#include "ProgramRuns.h"
#include "SampleFiles.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QImageReader>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

namespace {

// No display and no platform chosen: the converter must manage by itself.
QProcessEnvironment withoutDisplay()
{
    // These variables are taken out because a desktop session would pass them on and hide a
    // converter that depends on them.
    return environmentWithout({"QT_QPA_PLATFORM", "DISPLAY", "WAYLAND_DISPLAY"});
}

// Runs the converter in `folder`.
Run convert(const QString& folder, const QStringList& arguments, const QProcessEnvironment& environment = withoutDisplay())
{
    // The arguments are resolved against `folder`, which is why the tests can use bare file names
    // and expect them unchanged in messages.
    return runProgram(QStringLiteral(QUILLMARK_CONVERTER), folder, arguments, environment);
}

// Runs the converter in `folder` with `input` on its standard input.
Run convertWithInput(const QString& folder, const QStringList& arguments, const QByteArray& input)
{
    return runProgram(QStringLiteral(QUILLMARK_CONVERTER), folder, arguments, withoutDisplay(), input);
}

quint32 grey(int value)
{
    // The value must lie in 0 to 255, or it spills into the next channel. grey(80) is 0xFF505050.
    return 0xFF000000u | (quint32(value) << 16) | (quint32(value) << 8) | quint32(value);
}

// A photo of greys: the row and column of each pixel pick its grey.
QImage greyPhoto(int width, int height, int seed = 0)
{
    // The remainder keeps the sum in grey's range: column 6 of row 2 gives 174 + 106 = 280, so 24.
    // A different seed shifts every grey, which gives photos of one size with different content.
    return fixtures::picture(width, height, [seed](int x, int y) { return grey((x * 29 + y * 53 + seed * 71) % 256); });
}

// A photo with a different opaque colour in every pixel.
QImage colourPhoto(int width, int height)
{
    // Holds for small photos only: red stays within a byte up to column 6 (250) and green up to
    // row 3 (200). Further out the values run into the neighbouring channel.
    return fixtures::picture(width, height, [](int x, int y) {
        return 0xFF000000u | (quint32(x * 40 + 10) << 16) | (quint32(y * 60 + 20) << 8) | quint32((x + y) * 20);
    });
}

void savePhoto(const QImage& photo, const QString& path)
{
    QVERIFY2(photo.save(path), qPrintable(path));
}

// The text model's rows of a photo that is not reduced, read from the red channel with the light added.
QByteArray expectedRows(const QImage& photo, int light)
{
    // Works out the rows without the converter's loading or reducing, so it suits only photos kept
    // at full size, one character per pixel.
    QByteArray rows;
    for (int y = 0; y < photo.height(); ++y) {
        // The cap matters: 230 + 50 is 280, which would wrap to 24 in a byte and turn a light
        // pixel dark.
        for (int x = 0; x < photo.width(); ++x)
            rows += quill::CharacterRamp(quint8(std::min(255, qRed(photo.pixel(x, y)) + light)));
        // The last row gets its CR LF too, so a file has height * (width + 2) bytes.
        rows += "\r\n";
    }
    return rows;
}

QImage decoded(const QByteArray& bytes, const char* format)
{
    QBuffer buffer;
    buffer.setData(bytes);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer, format);
    // With detection off, bytes of another format give a null image, so a PNG written under a JPEG
    // name is noticed.
    reader.setAutoDetectImageFormat(false);
    return reader.read();
}

QStringList filesIn(const QString& folder)
{
    // Sorted by name, so results can be compared with a fixed list. Subfolders and hidden files
    // are left out.
    return QDir(folder).entryList(QDir::Files, QDir::Name);
}

QStringList ansiRows(const QByteArray& out)
{
    QStringList rows = QString::fromUtf8(out).split(u'\n');
    // The line feed after the last row leaves one empty item, which is no row. Only that one is
    // dropped, so a stray blank row elsewhere still counts.
    if (!rows.isEmpty() && rows.last().isEmpty())
        rows.removeLast();
    return rows;
}

} // namespace

class ConverterTest : public QObject {
    Q_OBJECT

private:
    // One folder serves all tests; init() brings it back to the standing photos before each of
    // them.
    QTemporaryDir dir_;
    QString path(const QString& name) const { return QDir(dir_.path()).filePath(name); }

private slots:
    void initTestCase()
    {
        // The standing photos are 7 x 3, 4 x 2 and 20 x 10 pixels, all under the default width of
        // 333, so each pixel becomes one cell and expectedRows applies.
        QVERIFY(dir_.isValid());
        savePhoto(greyPhoto(7, 3), path("grey.png"));
        savePhoto(colourPhoto(4, 2), path("colour.png"));
        savePhoto(greyPhoto(20, 10), path("small.png"));
        // The name says JPEG and the content does not, so the file is accepted by its name and
        // fails only when it is loaded.
        writeAll(path("bad.jpg"), "this is no JPEG at all");
    }

    void init()
    {
        // Every case starts from the photos alone.
        const QStringList photos{"grey.png", "colour.png", "small.png", "bad.jpg"};
        // The list must match what initTestCase writes: a standing photo added there but not here
        // would be gone before the first test.
        for (const QString& name : filesIn(dir_.path()))
            if (!photos.contains(name))
                QFile::remove(path(name));
        // Folders such as in, out and alone go with all they hold, so a test can create them again
        // with mkdir, which fails on an existing folder.
        for (const QString& name : QDir(dir_.path()).entryList(QDir::Dirs | QDir::NoDotAndDotDot))
            QDir(path(name)).removeRecursively();
    }

    void textRowsEndInCrLf()
    {
        // With light 0 the greys are used as they are in the photo.
        const Run run = convert(dir_.path(), {"--light", "0", "--txt", "rows.txt", "grey.png"});
        COMPARE_EXIT(run, 0);
        QCOMPARE(run.err, QByteArray());
        const QByteArray expected = expectedRows(QImage(path("grey.png")), 0);
        QCOMPARE(readAll(path("rows.txt")), expected);
        QCOMPARE(expected.count("\r\n"), 3);
        // Three rows of seven characters and two bytes of line end: 27 bytes.
        QCOMPARE(expected.size(), 3 * (7 + 2));
    }

    void textRowsOnStdoutWithTheDefaultLight()
    {
        const Run run = convert(dir_.path(), {"--txt", "-", "grey.png"});
        COMPARE_EXIT(run, 0);
        // No light is given, so 50 is added to each grey before its character is picked.
        QCOMPARE(run.out, expectedRows(QImage(path("grey.png")), 50));
    }

    void exitStatus_data()
    {
        // 0 means everything was written, 1 that a photo could not be converted, and 2 that the
        // command itself was wrong.
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<int>("exitCode");
        QTest::newRow("written") << QStringList{"--txt", "t.txt", "grey.png"} << 0;
        QTest::newRow("help") << QStringList{"--help"} << 0;
        QTest::newRow("missing photo") << QStringList{"--txt", "t.txt", "missing.png"} << 1;
        QTest::newRow("bad photo") << QStringList{"--txt", "t.txt", "bad.jpg"} << 1;
        QTest::newRow("unknown option") << QStringList{"--bogus", "grey.png"} << 2;
        // The colour model has no plain rows to write, so asking for them is a mistake in the
        // command and not a failed photo.
        QTest::newRow("rows of the colour model") << QStringList{"--model", "colour", "--txt", "-", "grey.png"} << 2;
        QTest::newRow("ansi of the text model") << QStringList{"--ansi", "grey.png"} << 0;
        // A photo and no output option make a complete command.
        QTest::newRow("no output: the rows") << QStringList{"grey.png"} << 0;
        // Rows from two photos would run together on standard output.
        QTest::newRow("rows of two photos") << QStringList{"--txt", "-", "grey.png", "small.png"} << 2;
        QTest::newRow("a folder without --output-dir") << QStringList{"--txt", "-", "."} << 2;
        QTest::newRow("bad width") << QStringList{"--width", "0", "--txt", "-", "grey.png"} << 2;
    }

    void exitStatus()
    {
        QFETCH(QStringList, arguments);
        const Run run = convert(dir_.path(), arguments);
        QFETCH(int, exitCode);
        COMPARE_EXIT(run, exitCode);
        // Only usage errors are held to this here: the message opens stderr, with the program's
        // name first.
        if (run.exitCode == 2)
            QVERIFY2(run.err.startsWith("quillmark-convert: "), run.err.constData());
    }

    void failingPhotoSaysTheLoadersMessage()
    {
        // The output is a picture, so the check below also shows that a failed load leaves no
        // half-made file behind.
        const Run run = convert(dir_.path(), {"-o", "art.png", "bad.jpg"});
        COMPARE_EXIT(run, 1);
        QVERIFY2(run.err.contains("quillmark-convert: Loading bitmap failed (bad.jpg).\n"), run.err.constData());
        QVERIFY(!QFile::exists(path("art.png")));
    }

    void emptyFolderIsAUsageError()
    {
        QVERIFY(QDir(dir_.path()).mkdir("empty"));
        // A folder without --output-dir gives status 2 as well, so the option is given here and
        // the message tells the two errors apart.
        const Run run = convert(dir_.path(), {"--output-dir", "out", "empty"});
        COMPARE_EXIT(run, 2);
        QVERIFY2(run.err.contains("the folder \"empty\" holds no photos"), run.err.constData());
    }

    void refusesAnExistingOutputAndOverwritesOnlyWhenTold()
    {
        writeAll(path("rows.txt"), "keep me");
        Run run = convert(dir_.path(), {"--txt", "rows.txt", "grey.png"});
        COMPARE_EXIT(run, 1);
        QVERIFY2(run.err.contains("\"rows.txt\" exists; not overwritten"), run.err.constData());
        // The content is compared, since a refusal that came after the file was opened for writing
        // would already have emptied it.
        QCOMPARE(readAll(path("rows.txt")), QByteArray("keep me"));

        // Light 0 makes the new content differ from a run with the defaults, and expectedRows is
        // asked for the same light.
        run = convert(dir_.path(), {"--overwrite", "--light", "0", "--txt", "rows.txt", "grey.png"});
        COMPARE_EXIT(run, 0);
        QCOMPARE(readAll(path("rows.txt")), expectedRows(QImage(path("grey.png")), 0));
    }

    void neverReplacesAPhoto()
    {
        // --overwrite lifts the rule for ordinary files but not for a photo that is being read.
        // Comparing the bytes shows that the photo was not even written again with the same
        // picture.
        const QByteArray photo = readAll(path("small.png"));
        const Run run = convert(dir_.path(), {"--overwrite", "-o", "small.png", "small.png"});
        COMPARE_EXIT(run, 1);
        QVERIFY2(run.err.contains("\"small.png\" is one of the photos; it is never overwritten"), run.err.constData());
        QCOMPARE(readAll(path("small.png")), photo);
    }

    void pictures_data()
    {
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<QString>("output");
        QTest::addColumn<QByteArray>("format");
        QTest::addColumn<QSize>("size");
        // 20 x 10 cells: 6 x 7 pixels each in the text model, 5 x 7 in the colour model.
        QTest::newRow("text PNG") << QStringList{"-o", "art.png", "small.png"} << "art.png" << QByteArray("png") << QSize(120, 70);
        QTest::newRow("text JPEG") << QStringList{"-o", "art.jpg", "small.png"} << "art.jpg" << QByteArray("jpeg") << QSize(120, 70);
        QTest::newRow("colour PNG") << QStringList{"--model", "colour", "-o", "art.png", "small.png"} << "art.png"
                                    << QByteArray("png") << QSize(100, 70);
        // The long suffix .jpeg selects the same format as .jpg.
        QTest::newRow("colour JPEG") << QStringList{"--model", "colour", "-o", "art.jpeg", "small.png"} << "art.jpeg"
                                     << QByteArray("jpeg") << QSize(100, 70);
    }

    void pictures()
    {
        QFETCH(QStringList, arguments);
        QFETCH(QString, output);
        QFETCH(QByteArray, format);
        const Run run = convert(dir_.path(), arguments);
        COMPARE_EXIT(run, 0);
        // Decoded strictly as the expected format, so the suffix of the output must really have
        // chosen the encoder.
        const QImage picture = decoded(readAll(path(output)), format.constData());
        QVERIFY(!picture.isNull());
        QTEST(picture.size(), "size");
    }

    void textModelPageHoldsTheRows()
    {
        // Both outputs come from one run, so they must show the same cells.
        const Run run = convert(dir_.path(), {"--txt", "rows.txt", "--html", "rows.html", "small.png"});
        COMPARE_EXIT(run, 0);
        const converter_outputs::Page page = converter_outputs::readPage(readAll(path("rows.html")));
        QCOMPARE(page.error, QString());
        QCOMPARE(page.title, QStringLiteral("small.png"));
        QCOMPARE(page.spans, 0);
        QString rows = QString::fromLatin1(readAll(path("rows.txt")));
        // The page breaks its rows with a bare line feed and has none after the last row, so the
        // text file's rows are brought to that form: CR LF becomes LF, and the final one is cut
        // off.
        rows.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
        rows.chop(1);
        QCOMPARE(page.text, rows);
        // Matching text alone could hide a wrong shape in both files, so the 20 x 10 grid is
        // checked too.
        QCOMPARE(page.rows().size(), 10);
        for (const QString& row : page.rows())
            QCOMPARE(row.size(), 20);
    }

    void pageOnStdout()
    {
        // Only the page may go to standard output: the picture goes to a file, and a single line
        // of progress before the page would break the check of its first bytes.
        const Run run = convert(dir_.path(), {"--model", "colour", "--html", "-", "-o", "art.png", "colour.png"});
        COMPARE_EXIT(run, 0);
        QVERIFY(run.out.startsWith("<!DOCTYPE html>\n"));
        QCOMPARE(converter_outputs::readPage(run.out).rows().size(), 2);
        QVERIFY(QFile::exists(path("art.png")));
    }

    void pageEscapesEveryCharacter()
    {
        // Four greys, each its own character of the ramp: < & " >.
        savePhoto(fixtures::picture(4, 1, [](int x, int) { return grey(x * 80); }), path("four.png"));
        // Each grey picks character grey * 4 / 256 of the ramp, rounded down: 0, 80, 160 and 240
        // give 0, 1, 2 and 3.
        const Run run = convert(dir_.path(), {"--light", "0", "--ramp", "<&\">", "--html", "four.html", "four.png"});
        COMPARE_EXIT(run, 0);
        const QByteArray html = readAll(path("four.html"));
        // The raw bytes show the entities, and reading the page back shows that they mean the same
        // four characters.
        QVERIFY2(html.contains("<pre>&lt;&amp;&quot;&gt;</pre>"), html.constData());
        QCOMPARE(converter_outputs::readPage(html).text, QStringLiteral("<&\">"));
    }

    void colourModelPageHasEveryCellInItsColour()
    {
        // Three characters on rows of four, so the text has to wrap inside a row; the accent and
        // the less-than sign each need an entity.
        const Run run = convert(dir_.path(), {"--model", "colour", "--text", "h\u00e9<", "--html", "c.html", "colour.png"});
        COMPARE_EXIT(run, 0);
        const QByteArray html = readAll(path("c.html"));
        for (const char byte : html)
            QVERIFY2(uchar(byte) < 0x80, "every character outside ASCII is an entity");
        const converter_outputs::Page page = converter_outputs::readPage(html);
        QCOMPARE(page.error, QString());
        // HÉ< on rows of four: the row's last character starts the next row.
        QCOMPARE(page.rows(), (QStringList{QStringLiteral("H\u00c9<H"), QStringLiteral("H\u00c9<H")}));
        // With four columns, each row starts three characters further on in the text. Row 1 starts
        // at index 3, which wraps to 0 in a text of three, so both rows read the same.
        const QImage photo(path("colour.png"));
        // Built in reading order, as the page lists them. Pixel (0, 0) has red 10, green 20 and
        // blue 0 and gives #0A1400, where padding to six digits keeps the leading zero.
        QStringList colours;
        for (int y = 0; y < 2; ++y)
            for (int x = 0; x < 4; ++x)
                colours += QStringLiteral("#%1").arg(photo.pixel(x, y) & 0xFFFFFF, 6, 16, QLatin1Char('0')).toUpper();
        QCOMPARE(page.colours, colours);
        QCOMPARE(page.spans, 8); // every cell its own colour
        QVERIFY(html.contains("background:#2F4F4F"));
    }

    void ansiHasOneSequencePerCellOfItsOwnColour()
    {
        const Run run = convert(dir_.path(), {"--model", "colour", "--ansi", "colour.png"});
        COMPARE_EXIT(run, 0);
        const QStringList rows = ansiRows(run.out);
        QCOMPARE(rows.size(), 2);
        // The photo is read back from its file and not built again, so the test compares with the
        // very pixels the converter was given.
        const QImage photo(path("colour.png"));
        // The default passage begins "REVELATION 2:8"; the row's last E starts the next row.
        const QStringList characters{"REVE", "ELAT"};
        for (int y = 0; y < 2; ++y) {
            const converter_outputs::AnsiRow row = converter_outputs::readAnsiRow(rows[y]);
            QCOMPARE(row.error, QString());
            QCOMPARE(row.background, 0x2F4F4Fu);
            // No two neighbouring cells share a colour in this photo, so runs and cells are the
            // same thing here.
            QCOMPARE(row.runs.size(), 4);
            for (int x = 0; x < 4; ++x) {
                // The mask drops the alpha byte, which an ANSI colour does not have.
                QCOMPARE(row.runs[x].colour, quint32(photo.pixel(x, y) & 0xFFFFFF));
                QCOMPARE(row.runs[x].characters, characters[y].mid(x, 1));
            }
        }
    }

    void ansiJoinsCellsOfOneColour()
    {
        // One colour throughout, while the text AB gives different characters, so only the colour
        // may decide where a run ends.
        savePhoto(fixtures::filled(6, 2, 0xFF336699), path("flat.png"));
        const Run run = convert(dir_.path(), {"--model", "colour", "--text", "ab", "--ansi", "flat.png"});
        COMPARE_EXIT(run, 0);
        for (const QString& text : ansiRows(run.out)) {
            const converter_outputs::AnsiRow row = converter_outputs::readAnsiRow(text);
            QCOMPARE(row.error, QString());
            QCOMPARE(row.runs.size(), 1);
            QCOMPARE(row.runs.first().colour, 0x336699u);
            // The single run still has to hold all six cells of its row.
            QCOMPARE(row.characters().size(), 6);
        }
    }

    void colourTextIsUpperCasedAndReadAsUtf8()
    {
        // The literal is in two parts because the letter a is a hex digit and would be read into
        // the escape before it. The comma and the line break are removed, which leaves the two
        // characters ÉA to repeat.
        writeAll(path("words.txt"), "\xc3\xa9" "a,\n"); // "éa," and a line break, in UTF-8
        Run run = convert(dir_.path(), {"--model", "colour", "--text-file", "words.txt", "--ansi", "colour.png"});
        COMPARE_EXIT(run, 0);
        QStringList rows = ansiRows(run.out);
        // value() gives an empty string if a row is missing, so the comparison fails instead of
        // reading past the list. Row 1 starts at index 3, which is 1 in a text of two: the A.
        QCOMPARE(converter_outputs::readAnsiRow(rows.value(0)).characters(), QStringLiteral("\u00c9A\u00c9A"));
        QCOMPARE(converter_outputs::readAnsiRow(rows.value(1)).characters(), QStringLiteral("A\u00c9A\u00c9"));

        run = convert(dir_.path(), {"--model", "colour", "--text", "hello", "--ansi", "colour.png"});
        rows = ansiRows(run.out);
        QCOMPARE(converter_outputs::readAnsiRow(rows.value(0)).characters(), QStringLiteral("HELL"));
        // Row 1 starts at index 3 of HELLO, its second L, goes on to O and wraps round to HE.
        QCOMPARE(converter_outputs::readAnsiRow(rows.value(1)).characters(), QStringLiteral("LOHE"));
    }

    void decomposedAccentsAreComposed()
    {
        // "cafe" with a combining acute after the e, in UTF-8: one É, no "?" and no warning.
        writeAll(path("words.txt"), "cafe\xcc\x81");
        const Run run = convert(dir_.path(), {"--model", "colour", "--text-file", "words.txt", "--ansi", "colour.png"});
        COMPARE_EXIT(run, 0);
        // A character that Latin-1 cannot hold would be warned about here, so an empty stderr
        // shows that the accent was joined to its letter first.
        QCOMPARE(run.err, QByteArray());
        QCOMPARE(converter_outputs::readAnsiRow(ansiRows(run.out).value(0)).characters(), QStringLiteral("CAF\u00c9"));
    }

    void textWarnings_data()
    {
        QTest::addColumn<QString>("text");
        // Compared in full, so neither an extra line nor a missing one passes.
        QTest::addColumn<QByteArray>("warnings"); // stderr, whole
        QTest::addColumn<QString>("firstRow");
        // Three characters on four columns: the fourth cell wraps to the first letter, É.
        QTest::newRow("Latin-1 only") << QStringLiteral("\u00e9t\u00e9") << QByteArray() << QStringLiteral("\u00c9T\u00c9\u00c9");
        // One character takes the singular wording.
        QTest::newRow("one outside Latin-1")
            << QStringLiteral("a\u0436") << QByteArray("quillmark-convert: warning: 1 character of the text cannot be "
                                                        "written in Latin-1 and is drawn as \"?\"\n")
            << QStringLiteral("A?A?");
        // The last character is two units in UTF-16 but counts once in the warning and is drawn as
        // one question mark. With the space the text is four characters long and fills the row
        // exactly.
        QTest::newRow("three outside Latin-1")
            << QStringLiteral("\u20ac\u0436 \U0001F600") << QByteArray("quillmark-convert: warning: 3 characters of the "
                                                                       "text cannot be written in Latin-1 and are drawn as \"?\"\n")
            << QStringLiteral("?? ?");
        // Nothing is left to draw, yet the run succeeds: it warns, and the row keeps its four
        // cells as spaces.
        QTest::newRow("only removed characters")
            << QStringLiteral(".,:'\"") << QByteArray("quillmark-convert: warning: the text holds only line breaks, "
                                                      "commas, full stops, apostrophes, double quotes and colons, which "
                                                      "are all removed: every cell stays blank\n")
            << QStringLiteral("    ");
    }

    void textWarnings()
    {
        QFETCH(QString, text);
        QFETCH(QString, firstRow);
        const Run run = convert(dir_.path(), {"--model", "colour", "--text", text, "--ansi", "colour.png"});
        COMPARE_EXIT(run, 0);
        QTEST(run.err, "warnings");
        QCOMPARE(converter_outputs::readAnsiRow(ansiRows(run.out).value(0)).characters(), firstRow);
    }

    void textAndTextFileTogetherIsAUsageError()
    {
        writeAll(path("words.txt"), "words");
        // Both orders are tried, so the check cannot depend on which option is read first.
        for (const QStringList& order : {QStringList{"--text", "a", "--text-file", "words.txt"},
                                         QStringList{"--text-file", "words.txt", "--text", "a"}}) {
            const Run run = convert(dir_.path(), QStringList{"--model", "colour", "--ansi"} + order + QStringList{"colour.png"});
            COMPARE_EXIT(run, 2);
            QVERIFY2(run.err.startsWith("quillmark-convert: give the text with --text or with --text-file, not both\n"),
                     run.err.constData());
            // --ansi writes to standard output, so an empty one shows that the command was refused
            // before any conversion.
            QVERIFY(run.out.isEmpty());
        }
    }

    void rampSpreadsEvenly()
    {
        savePhoto(fixtures::picture(4, 1, [](int x, int) { return grey(QList<int>{0, 100, 200, 255}[x]); }), path("ramp.png"));
        // The ramp is longer than a pair, so positions can be told apart; its last character is a
        // space, the blank end of the ramp.
        const Run run = convert(dir_.path(), {"--light", "0", "--ramp", "#+. ", "--txt", "-", "-o", "ramp-art.png", "ramp.png"});
        COMPARE_EXIT(run, 0);
        // 200 * 4 / 256 is 3.125 and 255 * 4 / 256 is 3.98, so both take the space, and the full
        // stop at index 2 is not used by this photo.
        QCOMPARE(run.out, QByteArray("#+  \r\n")); // 0, 100, 200, 255 times 4 / 256: 0, 1, 3, 3
        QVERIFY(QFile::exists(path("ramp-art.png")));
    }

    void textAspectThinsTheRowsOnly()
    {
        // Three by eight pixels, so each row is one cell row and 0.5 keeps every second one.
        const QImage photo = greyPhoto(3, 8);
        savePhoto(photo, path("tall.png"));
        const Run run = convert(dir_.path(), {"--light", "0", "--text-aspect", "0.5", "--txt", "-", "-o", "tall-art.png", "tall.png"});
        COMPARE_EXIT(run, 0);
        // Splitting at the line feed leaves the CR on each item, so adding the line feed back
        // below restores the whole line end.
        const QList<QByteArray> all = expectedRows(photo, 0).split('\n');
        // The kept rows are the second of each pair: 1 of 0 and 1, 3 of 2 and 3, and so on.
        QCOMPARE(run.out, all[1] + '\n' + all[3] + '\n' + all[5] + '\n' + all[7] + '\n');
        // The same run thins the text but not the picture, which has all eight rows at 18 x 56
        // pixels.
        QCOMPARE(decoded(readAll(path("tall-art.png")), "png").size(), QSize(3 * 6, 8 * 7)); // every row drawn
    }

    void width_data()
    {
        QTest::addColumn<QSize>("photo");
        QTest::addColumn<QStringList>("options");
        QTest::addColumn<int>("rows");
        QTest::addColumn<int>("columns");
        QTest::newRow("default 333: not reduced") << QSize(100, 50) << QStringList{} << 50 << 100;
        // Rows follow the width in proportion: 100 x 50 at width 40 gives 20.
        QTest::newRow("smaller") << QSize(100, 50) << QStringList{"--width", "40"} << 20 << 40;
        QTest::newRow("default 333: reduced") << QSize(500, 250) << QStringList{} << 167 << 333;
        QTest::newRow("larger than 333") << QSize(500, 250) << QStringList{"--width", "400"} << 200 << 400;
        // The width is an upper limit and not a target.
        QTest::newRow("larger than the photo: not enlarged") << QSize(100, 50) << QStringList{"--width", "400"} << 50 << 100;
    }

    void width()
    {
        QFETCH(QSize, photo);
        QFETCH(QStringList, options);
        savePhoto(greyPhoto(photo.width(), photo.height()), path("sized.png"));
        const Run run = convert(dir_.path(), options + QStringList{"--txt", "-", "sized.png"});
        COMPARE_EXIT(run, 0);
        const QList<QByteArray> lines = run.out.split('\n');
        // The text ends in a line feed, so the split gives one empty item more than there are
        // rows.
        QTEST(int(lines.size() - 1), "rows");
        QFETCH(int, columns);
        // Stops before that empty last item. Each row is checked, since a wrong row length could
        // hide behind a right row count.
        for (qsizetype i = 0; i + 1 < lines.size(); ++i)
            QCOMPARE(lines[i].size(), columns + 1); // and the CR
    }

    // A 761-pixel JPEG is decoded at 7/8 scale (666 pixels) by default, yet its grid is the one
    // of the photo in full: 761 x 507 reduces to 333 x 221, where 666 x 444 would give 333 x 223.
    void aReducedDecodeKeepsTheFullPhotosGrid_data()
    {
        QTest::addColumn<QSize>("photo");
        QTest::addColumn<QStringList>("options");
        QTest::addColumn<int>("rows");
        QTest::addColumn<int>("columns");
        QTest::newRow("landscape") << QSize(761, 507) << QStringList{} << 221 << 333;
        // --exact must arrive at the same grid as the default way of decoding.
        QTest::newRow("landscape, exact") << QSize(761, 507) << QStringList{"--exact"} << 221 << 333;
        // The landscape photo turned on its side: the limit of 333 applies to the longer side,
        // here the rows, which leaves 221 columns.
        QTest::newRow("portrait") << QSize(507, 761) << QStringList{} << 333 << 221;
    }

    void aReducedDecodeKeepsTheFullPhotosGrid()
    {
        QFETCH(QSize, photo);
        QFETCH(QStringList, options);
        QFETCH(int, columns);
        // Saved as a JPEG because decoding at a reduced scale is something that format offers.
        savePhoto(greyPhoto(photo.width(), photo.height()), path("sized.jpg"));
        const Run run = convert(dir_.path(), options + QStringList{"--txt", "-", "sized.jpg"});
        COMPARE_EXIT(run, 0);
        const QList<QByteArray> lines = run.out.split('\n');
        QTEST(int(lines.size() - 1), "rows");
        for (qsizetype i = 0; i + 1 < lines.size(); ++i)
            QCOMPARE(lines[i].size(), columns + 1); // and the CR
    }

    void widthSizesThePicture()
    {
        savePhoto(greyPhoto(100, 50), path("wide.png"));
        const Run run = convert(dir_.path(), {"--width", "40", "-o", "wide-art.png", "wide.png"});
        COMPARE_EXIT(run, 0);
        // The grid is 40 x 20 cells, so the picture is 240 x 140 pixels.
        QCOMPARE(decoded(readAll(path("wide-art.png")), "png").size(), QSize(40 * 6, 20 * 7));
    }

    // The program links Qt Core only, so that a conversion to text never loads the GUI library.
    void theProgramDoesNotLinkTheGuiLibrary()
    {
        QProcess readelf;
        // Lists the libraries the program names in its dynamic section; it needs readelf on the
        // machine that runs the test.
        readelf.start(QStringLiteral("readelf"), {"-d", QStringLiteral(QUILLMARK_CONVERTER)});
        QVERIFY(readelf.waitForFinished(60000));
        const QByteArray needed = readelf.readAllStandardOutput();
        // Core is looked for first: if readelf printed nothing, the second check would pass
        // without having seen a library.
        QVERIFY2(needed.contains("libQt6Core.so"), needed.constData());
        QVERIFY2(!needed.contains("libQt6Gui.so"), needed.constData());
    }

    // Text rows of a JPEG need nothing but the program itself; drawing needs its drawing module,
    // and without it the program says so and fails that photo.
    void theProgramAloneWritesTextAndSaysWhyItCannotDraw()
    {
        QVERIFY(QDir(dir_.path()).mkdir("alone"));
        const QString alone = path("alone/quillmark-convert");
        // Only the program itself is copied, into an empty folder, so nothing that normally lies
        // beside it can be found. QFile::copy keeps the permissions, so the copy can be run.
        QVERIFY(QFile::copy(QStringLiteral(QUILLMARK_CONVERTER), alone));
        savePhoto(greyPhoto(40, 30), path("photo.jpg"));

        const Run text = runProgram(alone, dir_.path(), {"--txt", "-", "photo.jpg"}, withoutDisplay());
        COMPARE_EXIT(text, 0);
        QCOMPARE(text.err, QByteArray());
        QCOMPARE(text.out.count("\r\n"), 30);
        // The copy must write the same rows as the converter in its usual place, not merely some
        // rows.
        QCOMPARE(text.out, convert(dir_.path(), {"--txt", "-", "photo.jpg"}).out);

        // The second command asks for text only but reads a PNG, and that too needs the drawing
        // module: unlike a JPEG, it is not read by the program alone.
        for (const QStringList& drawing : {QStringList{"-o", "art.png", "photo.jpg"}, QStringList{"--txt", "-", "grey.png"}}) {
            const Run run = runProgram(alone, dir_.path(), drawing, withoutDisplay());
            COMPARE_EXIT(run, 1);
            QVERIFY2(run.err.startsWith("quillmark-convert: cannot find the drawing module ("), run.err.constData());
        }
        QVERIFY(!QFile::exists(path("art.png")));
    }

    void folderWithABadPhoto()
    {
        // Four files: two photos that convert, a broken one that must not stop the others, and a
        // text file that is not taken for a photo at all.
        QDir folder(dir_.path());
        QVERIFY(folder.mkdir("in"));
        savePhoto(greyPhoto(20, 10, 1), path("in/one.png"));
        savePhoto(greyPhoto(12, 16, 2), path("in/two.bmp"));
        writeAll(path("in/broken.jpg"), "not a photo");
        writeAll(path("in/notes.txt"), "not a photo either, and not taken for one");

        const Run run = convert(dir_.path(), {"--output-dir", "out", "--format", "png,txt,html", "in"});
        COMPARE_EXIT(run, 1);
        // The photo's own extension stays in the output's name, so one.png gives one.png.txt. Two
        // good photos in three formats make six files, and the broken one leaves none.
        QCOMPARE(filesIn(path("out")),
                 (QStringList{"one.png.html", "one.png.png", "one.png.txt", "two.bmp.html", "two.bmp.png", "two.bmp.txt"}));
        // The text in the square brackets is not compared, only that it is there.
        QVERIFY2(run.err.contains("quillmark-convert: [") && run.err.contains("Loading bitmap failed (in/broken.jpg).\n"),
                 run.err.constData());
        // The outputs are listed in the order of --format.
        QVERIFY2(run.err.contains("] in/one.png -> out/one.png.png, out/one.png.txt, out/one.png.html\n"), run.err.constData());
        // The summary counts three photos, so notes.txt is not among them, and it must be the last
        // thing on stderr.
        QVERIFY2(run.err.endsWith("quillmark-convert: 2 of 3 photos converted; 1 failed.\n"), run.err.constData());
        // Twelve by sixteen cells of 6 x 7 pixels: 72 x 112.
        QCOMPARE(decoded(readAll(path("out/two.bmp.png")), "png").size(), QSize(12 * 6, 16 * 7));
        QCOMPARE(readAll(path("out/one.png.txt")).count("\r\n"), 10);
    }

    void clashingNamesAreKeptApart()
    {
        QVERIFY(QDir(dir_.path()).mkdir("in"));
        // The two photos differ by their seeds, so outputs that changed places would show in the
        // content and not just in the names.
        savePhoto(greyPhoto(5, 4, 3), path("in/a.bmp"));
        savePhoto(greyPhoto(5, 4, 4), path("in/a.png"));
        const Run run = convert(dir_.path(), {"--light", "0", "--output-dir", "out", "--format", "txt", "in"});
        COMPARE_EXIT(run, 0);
        QCOMPARE(filesIn(path("out")), (QStringList{"a.bmp.txt", "a.png.txt"}));
        // The photos are built again from their seeds: BMP and PNG lose nothing, so the greys are
        // the ones that were saved.
        QCOMPARE(readAll(path("out/a.bmp.txt")), expectedRows(greyPhoto(5, 4, 3), 0));
        QCOMPARE(readAll(path("out/a.png.txt")), expectedRows(greyPhoto(5, 4, 4), 0));
    }

    void batchNeverOverwrites()
    {
        QVERIFY(QDir(dir_.path()).mkdir("out"));
        writeAll(path("out/grey.png.txt"), "keep me");
        // One output exists and the other does not. The refusal gives status 1, but the batch goes
        // on and writes the second photo's text.
        const Run run = convert(dir_.path(), {"--output-dir", "out", "--format", "txt", "grey.png", "small.png"});
        COMPARE_EXIT(run, 1);
        QVERIFY2(run.err.contains("grey.png: \"out/grey.png.txt\" exists; not overwritten"), run.err.constData());
        QCOMPARE(readAll(path("out/grey.png.txt")), QByteArray("keep me"));
        QVERIFY(QFile::exists(path("out/small.png.txt")));
    }

    void batchNeverReplacesItsPhotos()
    {
        QVERIFY(QDir(dir_.path()).mkdir("in"));
        savePhoto(greyPhoto(5, 4), path("in/p.png"));
        savePhoto(greyPhoto(6, 4), path("in/p.png.png")); // the name of p.png's picture
        const QByteArray photo = readAll(path("in/p.png.png"));
        // The photos' own folder is also the output folder, so the picture of p.png would land on
        // the second photo. Even --overwrite must not allow that.
        const Run run = convert(dir_.path(), {"--overwrite", "--output-dir", "in", "--format", "png", "in"});
        COMPARE_EXIT(run, 1);
        QVERIFY2(run.err.contains("in/p.png: \"in/p.png.png\" is one of the photos; it is never overwritten"),
                 run.err.constData());
        QCOMPARE(readAll(path("in/p.png.png")), photo);
        // The second photo's own output name is free, so that photo converts although the first
        // one failed.
        QVERIFY(QFile::exists(path("in/p.png.png.png")));
    }

    void parallelRunsGiveTheSameFiles()
    {
        QVERIFY(QDir(dir_.path()).mkdir("in"));
        // Sizes run from 30 x 20 to 35 x 30 with a seed each, so work mixed up between jobs would
        // give files that differ.
        for (int i = 0; i < 6; ++i)
            savePhoto(greyPhoto(30 + i, 20 + 2 * i, i), path(QStringLiteral("in/p%1.png").arg(i)));
        const QStringList formats{"--format", "png,txt,html"};
        const Run one = convert(dir_.path(), QStringList{"--jobs", "1", "--output-dir", "one"} + formats + QStringList{"in"});
        COMPARE_EXIT(one, 0);
        const Run three = convert(dir_.path(), QStringList{"--jobs", "3", "--output-dir", "three"} + formats + QStringList{"in"});
        COMPARE_EXIT(three, 0);
        const QStringList files = filesIn(path("one"));
        // Six photos in three formats. The fixed count also rules out two empty folders passing as
        // equal.
        QCOMPARE(files.size(), 18);
        QCOMPARE(filesIn(path("three")), files);
        // Compared byte by byte; QVERIFY2 names the file that differs instead of printing its
        // content.
        for (const QString& file : files)
            QVERIFY2(readAll(path("one/" + file)) == readAll(path("three/" + file)), qPrintable(file));
    }

    // A picture asked for alone is drawn band by band into its encoder; asked for with the other
    // picture, both come from one whole picture. A single run and a batch give the same files.
    void aSingleJpegGivesTheBatchsFiles_data()
    {
        QTest::addColumn<QStringList>("options");
        QTest::newRow("text model") << QStringList{};
        QTest::newRow("colour model") << QStringList{"--model", "colour"};
        QTest::newRow("exact, inverted") << QStringList{"--exact", "--invert"};
        QTest::newRow("faithful") << QStringList{"--faithful"};
    }

    void aSingleJpegGivesTheBatchsFiles()
    {
        QFETCH(QStringList, options);
        // Wider than 333 pixels and a JPEG, so the photo has to be reduced on the way.
        savePhoto(fixtures::gradient(900, 610), path("wide.jpg"));
        // The colour model refuses plain rows, so --txt is left out for it, both here and in the
        // batch.
        const bool text = !options.contains("colour");
        QStringList single = options + QStringList{"-o", "one.png", "--html", "one.html"};
        if (text)
            single += QStringList{"--txt", "one.txt"};
        Run run = convert(dir_.path(), single + QStringList{"wide.jpg"});
        COMPARE_EXIT(run, 0);
        QCOMPARE(run.err, QByteArray());
        // The JPEG is asked for by itself in a run of its own, and the PNG above likewise has no
        // other picture beside it, so both are drawn in bands.
        run = convert(dir_.path(), options + QStringList{"-o", "one.jpg", "wide.jpg"});
        COMPARE_EXIT(run, 0);
        QCOMPARE(run.err, QByteArray());
        // Both picture formats in one command, so here they come from one whole picture.
        run = convert(dir_.path(), options + QStringList{"--output-dir", "batch", "--format", text ? "jpg,png,html,txt" : "jpg,png,html", "wide.jpg"});
        COMPARE_EXIT(run, 0);
        QStringList suffixes{"png", "jpg", "html"};
        if (text)
            suffixes += "txt";
        for (const QString& suffix : suffixes) {
            const QByteArray one = readAll(path("one." + suffix));
            // Checked first, because two outputs that are both empty would compare as equal.
            QVERIFY2(!one.isEmpty(), qPrintable(suffix));
            QVERIFY2(one == readAll(path("batch/wide.jpg." + suffix)), qPrintable(suffix));
        }
    }

    // "-" is the photo on standard input, its format taken from its first bytes: the same rows as
    // the same bytes named with their extension.
    void photoOnStandardInput_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QString>("extension");
        // One photo in each format. The two runs of a row are compared with each other and not
        // with the photo, so a format that loses detail is no trouble.
        const QImage photo = greyPhoto(9, 5);
        QTest::newRow("png") << samples::qtFile(photo, "png") << "png";
        QTest::newRow("jpeg") << samples::jpeg(photo) << "jpg";
        QTest::newRow("bmp") << samples::qtFile(photo, "bmp") << "bmp";
        // GIF holds pictures with a palette, so the photo is turned into one first.
        QTest::newRow("gif") << samples::gifOf(photo.convertToFormat(QImage::Format_Indexed8)) << "gif";
        QTest::newRow("tiff") << samples::qtFile(photo, "tiff") << "tif";
        QTest::newRow("ico") << samples::icon({photo}) << "ico";
        QTest::newRow("jpeg xr") << samples::jpegXrFile(photo) << "wmp";
    }

    void photoOnStandardInput()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(QString, extension);
        // An encoder that is not there gives no bytes; this stops the test before that could look
        // like a fault in the converter.
        QVERIFY(!bytes.isEmpty());
        writeAll(path("named." + extension), bytes);
        const Run named = convert(dir_.path(), {"--txt", "-", "named." + extension});
        COMPARE_EXIT(named, 0);
        // The first dash sends the rows to standard output and the second names standard input as
        // the photo.
        const Run piped = convertWithInput(dir_.path(), {"--txt", "-", "-"}, bytes);
        COMPARE_EXIT(piped, 0);
        QCOMPARE(piped.out, named.out);
        // Five rows show that the two equal outputs are not both empty.
        QCOMPARE(piped.out.count("\r\n"), 5);
    }

    void pictureOfAPhotoOnStandardInput()
    {
        const QImage photo = greyPhoto(7, 3);
        // Two outputs from one piped photo: standard input can be read only once, so both have to
        // come from that single reading.
        const Run run = convertWithInput(dir_.path(), {"--light", "0", "-o", "art.png", "--txt", "rows.txt", "-"},
                                         samples::qtFile(photo, "png"));
        COMPARE_EXIT(run, 0);
        QCOMPARE(readAll(path("rows.txt")), expectedRows(photo, 0));
        QVERIFY(!QImage(path("art.png")).isNull());
    }

    void standardInputWithoutAPhoto_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QString>("message");
        QTest::newRow("empty") << QByteArray() << "standard input is empty";
        QTest::newRow("text") << QByteArray("hello, this is text\n") << "standard input holds no photo";
        // Begins like a GIF but ends before the version that completes its signature, so it is not
        // recognised.
        QTest::newRow("three bytes") << QByteArray("GIF") << "standard input holds no photo";
        // The signature is whole, so the format is recognised and the loader is reached; the
        // message is therefore the loader's own.
        QTest::newRow("a damaged png") << QByteArray("\x89PNG\r\n\x1A\n and then nothing") << "Loading bitmap failed";
    }

    void standardInputWithoutAPhoto()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(QString, message);
        const Run run = convertWithInput(dir_.path(), {"--txt", "rows.txt", "-"}, bytes);
        COMPARE_EXIT(run, 1);
        QVERIFY2(run.err.contains(message.toUtf8()), run.err.constData());
        // None of these failures may leave an output file behind.
        QVERIFY(!QFile::exists(path("rows.txt")));
    }

    // A device or pipe is written to, not refused as an existing file; regular files keep the rule.
    void devicesAreWrittenTo()
    {
        Run run = convert(dir_.path(), {"--txt", "/dev/null", "grey.png"});
        COMPARE_EXIT(run, 0);
        // Overwriting must write into the device and not put a regular file in its place, which
        // the check below looks for.
        run = convert(dir_.path(), {"--overwrite", "--txt", "/dev/null", "grey.png"});
        COMPARE_EXIT(run, 0);
        QVERIFY(QFileInfo("/dev/null").isFile() == false && QFileInfo::exists("/dev/null"));

        // The test's pipe is the program's stdout: a JPEG without a suffix to go by, a PNG by its name.
        run = convert(dir_.path(), {"-o", "/dev/stdout", "grey.png"});
        COMPARE_EXIT(run, 0);
        QVERIFY(!decoded(run.out, "jpeg").isNull());
        run = convert(dir_.path(), {"--light", "0", "--txt", "/dev/stdout", "grey.png"});
        COMPARE_EXIT(run, 0);
        QCOMPARE(run.out, expectedRows(QImage(path("grey.png")), 0));
    }

    void aFileBehindADeviceNameIsStillRefused()
    {
        // A symbolic link named like a device but pointing to a file is that file.
        writeAll(path("kept.txt"), "keep me");
        // The link's name is that of a device but its target is a regular file. The refusal must
        // go by what the link leads to, or the text in kept.txt would be lost through it.
        QVERIFY(QFile::link(path("kept.txt"), path("stdout")));
        const Run run = convert(dir_.path(), {"--txt", "stdout", "grey.png"});
        COMPARE_EXIT(run, 1);
        QVERIFY2(run.err.contains("exists; not overwritten"), run.err.constData());
        QCOMPARE(readAll(path("kept.txt")), QByteArray("keep me"));
    }

    void textNeedsNoPlatform()
    {
        // Only a picture needs a GUI platform; text is made without one, even a broken one.
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        // Any attempt to start a GUI platform would fail with this name, so success shows that
        // none was started.
        environment.insert("QT_QPA_PLATFORM", "no-such-platform");
        const Run run = convert(dir_.path(), {"--txt", "-", "grey.png"}, environment);
        COMPARE_EXIT(run, 0);
        // One line end for each of the photo's three rows, so the text came out whole.
        QCOMPARE(run.out.count("\r\n"), 3);
    }
};

QTEST_GUILESS_MAIN(ConverterTest)
#include "test_converter.moc"
