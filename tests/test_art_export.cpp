/*
 * Checks the text forms of composed art: plain rows, an HTML page and ANSI text, each made
 * straight from a hand-built grid, with no photo loaded. The helpers fill in an ArtGrid as if the
 * engine had drawn it, and the writers under test turn it into bytes. Pages are read back through
 * converter_outputs::readPage, so most page checks compare what a reader finds, while ANSI text is
 * compared byte for byte. Each test builds its own grid, so the tests share no state and can run
 * in any order.
 */
#include "ArtExport.h"
#include "ConverterOutputs.h"
#include "CoreOutputs.h"
#include "Outputs.h"

#include <QTest>

using namespace quill;

namespace {

// A grid of the given cells, as the engine composes it.
ArtGrid grid(const ArtModel& model, int rows, int columns, const QByteArray& characters, std::vector<quint32> colours,
             CellMetrics metrics)
{
    // Nothing here checks the sizes: the caller must pass rows * columns characters and as many
    // colours, in reading order.
    ArtGrid cells;
    cells.outcome = RenderOutcome::Drawn;
    cells.model = model;
    cells.plan.rowCount = rows;
    cells.plan.columnCount = columns;
    cells.metrics = metrics;
    cells.characters = characters;
    cells.colours = std::move(colours);
    return cells;
}

// Gives every cell opaque black, so a page made from the grid has no reason to colour single
// cells. Cells are 6 x 7 pixels, which the page's letter spacing and line height depend on.
ArtGrid textCells(int rows, int columns, const QByteArray& characters)
{
    return grid(kTextOnlyModel, rows, columns, characters, std::vector<quint32>(size_t(rows * columns), 0xFF000000u),
                {6, 7});
}

ArtGrid colourCells(int rows, int columns, const QByteArray& characters, std::vector<quint32> colours)
{
    return grid(kColourTextModel, rows, columns, characters, std::move(colours), {5, 7});
}

} // namespace

class ArtExportTest : public QObject {
    Q_OBJECT

private slots:
    // Each output the table gives to the core is written there, for the converter's own path and
    // the drawing module alike; the core refuses the rest. The text file thinned to every second
    // row keeps rows 1 and 3 of 4, the middle of each share.
    void theCoreWritesTheTablesCoreOutputs()
    {
        // Twelve letters on rows of three: ABC, DEF, GHI, JKL.
        const ArtGrid cells = textCells(4, 3, "ABCDEFGHIJKL");
        ConversionOptions options;
        options.textAspect = 0.5;
        for (const OutputFormat& format : outputFormats()) {
            if (format.maker == OutputMaker::Core)
                QVERIFY2(!coreOutput(format.kind, cells, options).isEmpty(), format.name.data());
            else
                QVERIFY_THROWS_EXCEPTION(std::invalid_argument, coreOutput(format.kind, cells, options));
        }
        QCOMPARE(coreOutput(OutputKind::Text, cells, options), QByteArray("DEF\r\nJKL\r\n"));
        // The same const grid now comes out whole, so the thinning happens while the text is
        // written and leaves the grid as it was.
        options.textAspect = 0;
        QCOMPARE(coreOutput(OutputKind::Text, cells, options), QByteArray("ABC\r\nDEF\r\nGHI\r\nJKL\r\n"));
    }

    void htmlCharacters_data()
    {
        QTest::addColumn<char>("character");
        QTest::addColumn<QByteArray>("written");
        QTest::newRow("letter") << 'A' << QByteArray("A");
        QTest::newRow("space") << ' ' << QByteArray(" ");
        QTest::newRow("ampersand") << '&' << QByteArray("&amp;");
        QTest::newRow("less than") << '<' << QByteArray("&lt;");
        QTest::newRow("greater than") << '>' << QByteArray("&gt;");
        QTest::newRow("double quote") << '"' << QByteArray("&quot;");
        QTest::newRow("apostrophe") << '\'' << QByteArray("'");
        QTest::newRow("tilde") << '~' << QByteArray("~");
        // The entity holds the unsigned Latin-1 code in decimal: 0xC9 is 12 * 16 + 9 = 201. Where
        // char is signed the same byte is -55, so the writer has to go through an unsigned type.
        QTest::newRow("E acute") << char(0xC9) << QByteArray("&#201;");
        QTest::newRow("no-break space") << char(0xA0) << QByteArray("&#160;");
        QTest::newRow("y diaeresis") << char(0xFF) << QByteArray("&#255;");
        // Control bytes turn into one space rather than vanishing, so the cells after them keep
        // their columns. 0x85 stands for the range 0x80 to 0x9F, just below the no-break space
        // that gets an entity.
        QTest::newRow("tab") << '\t' << QByteArray(" ");
        QTest::newRow("escape") << '\x1b' << QByteArray(" ");
        QTest::newRow("delete") << '\x7f' << QByteArray(" ");
        QTest::newRow("C1 control") << char(0x85) << QByteArray(" ");
    }

    void htmlCharacters()
    {
        QFETCH(char, character);
        QTEST(htmlCharacter(character), "written");
    }

    void shownColours_data()
    {
        // Premultiplied means each channel is already scaled by alpha, so half-transparent white
        // is 0x80808080 and not 0x80FFFFFF.
        QTest::addColumn<quint32>("premultiplied");
        QTest::addColumn<quint32>("shown");
        QTest::newRow("opaque stays") << 0xFF123456u << 0xFF123456u;
        QTest::newRow("transparent shows the background") << 0x00000000u << 0xFF2F4F4Fu;
        // Half-transparent white over slate grey: 128 + 47 * 127 / 255 and 128 + 79 * 127 / 255.
        QTest::newRow("half white") << 0x80808080u << 0xFF97A7A7u;
    }

    void shownColours()
    {
        QFETCH(quint32, premultiplied);
        // The result is opaque in each row. For half white, 47 * 127 / 255 gives 23 and 128 + 23 =
        // 151 = 0x97; 79 * 127 / 255 gives 39 and 128 + 39 = 167 = 0xA7.
        QTEST(shownColour(premultiplied, 0xFF2F4F4F), "shown");
    }

    void textPageIsWellFormedWithEveryCell()
    {
        // Ten characters for two rows of five, with all four characters that need an entity; the
        // row break falls after the ampersand. The title carries the same ones plus an accent.
        const QByteArray characters = "@R<>&\"ab. ";
        const QByteArray page = htmlPage(textCells(2, 5, characters), QStringLiteral("a<b>&\"c\u00e9.png"));
        const converter_outputs::Page read = converter_outputs::readPage(page);
        QCOMPARE(read.error, QString());
        QCOMPARE(read.title, QStringLiteral("a<b>&\"c\u00e9.png"));
        QCOMPARE(read.text, QStringLiteral("@R<>&\n\"ab. "));
        QCOMPARE(read.spans, 0); // black on white: no colour per cell
        QVERIFY(page.contains("background:#FFFFFF"));
        // 0.6 * 8 px is 4.8 px, and 6 - 4.8 leaves the 1.2 px of spacing.
        QVERIFY(page.contains("letter-spacing:1.2px")); // 6 px cells from 0.6 em of 8 px
        QVERIFY(page.contains("8px/7px"));
        for (const char byte : page)
            QVERIFY2(uchar(byte) < 0x80, "every character outside ASCII is an entity");
    }

    void colourPageHasOneSpanPerRunOfColour()
    {
        // Row 0: three cells of one colour, then another; row 1: a transparent cell and two colours.
        const QByteArray characters = QByteArray("ABCD") + "\xC9" + "FGH";
        // The \xC9 literal above stands apart because a hex escape takes in every hex digit that
        // follows, and F is one.
        const ArtGrid cells = colourCells(2, 4, characters,
                                           {0xFF102030, 0xFF102030, 0xFF102030, 0xFFFFFFFF, //
                                            0x00000000, 0xFF000000, 0xFF000000, 0xFFAABBCC});
        const converter_outputs::Page read = converter_outputs::readPage(htmlPage(cells, QStringLiteral("c.png")));
        QCOMPARE(read.error, QString());
        QCOMPARE(read.text, QStringLiteral("ABCD\n\u00c9FGH"));
        // Row 0 has two runs and row 1 has three; a run does not carry over a row's end.
        QCOMPARE(read.spans, 5);
        QCOMPARE(read.colours, (QStringList{"#102030", "#102030", "#102030", "#FFFFFF", //
                                            "#2F4F4F", "#000000", "#000000", "#AABBCC"}));
    }

    void ansiHasOneSequencePerRunOfColour()
    {
        // The last two cells of row 0 hold an accented letter, written as two UTF-8 bytes, and an
        // escape byte, which must come out as a space or it would start a sequence of its own.
        const QByteArray characters = QByteArray("AB") + "\xC9" + "\x1b" + "xyzw";
        const ArtGrid cells = colourCells(2, 4, characters,
                                           {0xFF010203, 0xFF040506, 0xFF040506, 0xFF070809, //
                                            0xFFFFFFFF, 0xFFFFFFFF, 0xFFFFFFFF, 0xFFFFFFFF});
        const QByteArray text = ansiText(cells);
        // Each row sets the background (0x2F4F4F is 47, 79, 79) and resets before its line feed,
        // so neither colour spills past the row's end.
        const QByteArray expected = "\x1b[48;2;47;79;79m"
                                    "\x1b[38;2;1;2;3mA\x1b[38;2;4;5;6mB\xC3\x89\x1b[38;2;7;8;9m \x1b[0m\n"
                                    "\x1b[48;2;47;79;79m\x1b[38;2;255;255;255mxyzw\x1b[0m\n";
        QCOMPARE(text, expected);
    }
};

QTEST_GUILESS_MAIN(ArtExportTest)
#include "test_art_export.moc"
