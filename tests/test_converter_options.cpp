/*
 * Checks how a list of command-line arguments becomes converter options, an action or an error
 * message, and that the help text agrees with the table of options. The first group of tests runs
 * from data tables: a row gives the arguments, the parser runs once on them, and the resulting
 * fields are compared with the row's other columns. The later tests take their cases from the
 * option table itself, so an option added there is tested without a new row here. Two helpers read
 * the printed help back into names and descriptions for these checks. The tests share no state,
 * and the photos and output files they name are never created.
 */
#include "ConverterOptions.h"
#include "OptionTable.h"

#include <QRegularExpression>
#include <QTest>

using namespace quill;

// The data tables below use these types as columns. Qt Test keeps column values by metatype, and
// the macro must stand at global scope, which is why it comes before the anonymous namespace and
// spells the names in full.
Q_DECLARE_METATYPE(quill::Model)
Q_DECLARE_METATYPE(quill::ParsedArguments::Action)
Q_DECLARE_METATYPE(quill::Paper)

namespace {

// The outputs the options ask for, as a short list: "jpeg png text html ansi svg pdf".
QString wantedOutputs(const ConverterOptions& options)
{
    QStringList names;
    // The order of this array fixes the order of the names in the result, whatever order the
    // options were typed in. Expected strings in the tables must follow it: "--format svg,PDF,png"
    // is expected as "png svg pdf".
    const std::pair<OutputKind, const char*> kinds[] = {
        {OutputKind::Jpeg, "jpeg"}, {OutputKind::Png, "png"}, {OutputKind::Text, "text"},
        {OutputKind::Html, "html"}, {OutputKind::Ansi, "ansi"}, {OutputKind::Svg, "svg"}, {OutputKind::Pdf, "pdf"},
    };
    for (const auto& [kind, name] : kinds)
        if (options.wants(kind))
            names += QString::fromLatin1(name);
    return names.join(u' ');
}

// The help's entries: the names column ("-o, --output FILE") and the description beside and below
// it, its lines joined.
QMap<QString, QString> helpEntries(const QString& usage)
{
    // A map holds a names column once, so two help entries with the same names collapse into one.
    // helpHasEveryRow() relies on this when it compares the number of entries with the number of
    // table rows.
    QMap<QString, QString> entries;
    QString names;
    // An entry starts with exactly two spaces and a dash. The names run lazily up to the first gap
    // of two or more spaces, so the single spaces in "-o, --output FILE" stay in the names. The
    // gap and the description are optional, for names so long that their description starts on the
    // line below.
    static const QRegularExpression entry(QStringLiteral("^  (-\\S.*?)(?: {2,}(.*))?$"));
    // Exactly 29 spaces and then text: this is tied to the column where the help's descriptions
    // start. If that column moves, continuation lines stop matching and the descriptions come out
    // cut short.
    static const QRegularExpression continuation(QStringLiteral("^ {29}(\\S.*)$"));
    for (const QString& line : usage.split(u'\n')) {
        if (const QRegularExpressionMatch match = entry.match(line); match.hasMatch()) {
            names = match.captured(1);
            // With no description on the same line the capture is empty, and the entry still
            // exists for the continuation lines to fill.
            entries[names] = match.captured(2);
        } else if (const QRegularExpressionMatch more = continuation.match(line); more.hasMatch() && !names.isEmpty()) {
            // The space joins wrapped lines. When the description only starts below the names, the
            // entry is still empty and the joined text begins with that space, which trimmed()
            // removes.
            entries[names] = (entries[names] + u' ' + more.captured(1)).trimmed();
        } else {
            // A blank line or a heading ends the current entry, so indented text after it is not
            // added to the wrong option.
            names.clear();
        }
    }
    return entries;
}

// Every name in the help's names column, whole: "-o", "--output", "--colour", "--color".
QStringList helpNames(const QString& usage)
{
    QStringList names;
    // A name counts only at the start of the column or after ", ", which keeps value words such as
    // FILE out. The match is greedy, so "--text-file" is taken whole and does not yield "--text".
    static const QRegularExpression name(QStringLiteral("(?:^|, )(--?[a-z][a-z-]*)"));
    // keys() returns a list of its own, so the loop does not depend on the temporary map that
    // helpEntries() returned.
    for (const QString& column : helpEntries(usage).keys())
        for (const QRegularExpressionMatch& match : name.globalMatch(column))
            names += match.captured(1);
    return names;
}

} // namespace

// Qt Test runs each private slot as a test and calls the slot of the same name ending in _data
// first, to build its table. The test then runs once for each row, so the two names must be kept
// in step.
class ConverterOptionsTest : public QObject {
    Q_OBJECT

private slots:
    // Command lines that must be taken, with the options they should give. Values are streamed in
    // the order of the addColumn() calls and must have the column's type: textAspect needs 0.0 and
    // not 0, and a ramp needs a QByteArray. A plain literal serves for a QString column.
    void accepts_data()
    {
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<Model>("model");
        QTest::addColumn<QString>("outputs");
        QTest::addColumn<bool>("batch");
        QTest::addColumn<int>("width");
        QTest::addColumn<double>("textAspect");
        QTest::addColumn<QByteArray>("ramp");
        QTest::addColumn<int>("jobs");

        // Expected in the rows that do not give --ramp. In the same way 333, 0.0 and 0 are what
        // width, textAspect and jobs hold when their options are absent.
        const QByteArray noRamp;
        QTest::newRow("text rows to stdout") << QStringList{"p.jpg", "--txt", "-"} << Model::Text << "text" << false
                                             << 333 << 0.0 << noRamp << 0;
        QTest::newRow("picture by suffix, any case")
            << QStringList{"-o", "x.PNG", "p.jpg"} << Model::Text << "png" << false << 333 << 0.0 << noRamp << 0;
        QTest::newRow("jpeg picture and rows")
            << QStringList{"--output", "x.jpeg", "--txt", "x.txt", "p.jpg"} << Model::Text << "jpeg text" << false
            << 333 << 0.0 << noRamp << 0;
        QTest::newRow("colour ansi") << QStringList{"--model", "colour", "--ansi", "p.jpg"} << Model::Colour << "ansi"
                                     << false << 333 << 0.0 << noRamp << 0;
        QTest::newRow("text model ansi") << QStringList{"--ansi", "p.jpg"} << Model::Text << "ansi" << false << 333
                                         << 0.0 << noRamp << 0;
        QTest::newRow("no output, not a terminal: the rows") << QStringList{"p.jpg"} << Model::Text << "text" << false
                                                             << 333 << 0.0 << noRamp << 0;
        QTest::newRow("color spelling, html and picture")
            << QStringList{"--model", "color", "--html", "x.html", "-o", "x.png", "p.jpg"} << Model::Colour
            << "png html" << false << 333 << 0.0 << noRamp << 0;
        QTest::newRow("batch defaults to jpeg") << QStringList{"--output-dir", "out", "a.jpg", "b.jpg"} << Model::Text
                                                << "jpeg" << true << 333 << 0.0 << noRamp << 0;
        // --format may be repeated and may hold a list. The two lists add up, "HTML" is read
        // without regard to case, and the second png changes nothing, so four names give three
        // outputs.
        QTest::newRow("batch formats and jobs")
            << QStringList{"--output-dir", "out", "--format", "png,txt", "--format", "HTML,png", "-j", "3", "dir"}
            << Model::Text << "png text html" << true << 333 << 0.0 << noRamp << 3;
        QTest::newRow("ramp") << QStringList{"--ramp", " .:#", "--txt", "-", "p.jpg"} << Model::Text << "text" << false
                              << 333 << 0.0 << QByteArray(" .:#") << 0;
        QTest::newRow("text aspect") << QStringList{"--text-aspect", "0.5", "--txt", "t.txt", "p.jpg"} << Model::Text
                                     << "text" << false << 333 << 0.5 << noRamp << 0;
        // 1 is the upper end and still taken; rejects_data() holds 0 and 1.5, just outside on
        // either side.
        QTest::newRow("text aspect 1") << QStringList{"--text-aspect", "1", "--output-dir", "o", "--format", "txt", "p"}
                                       << Model::Text << "text" << true << 333 << 1.0 << noRamp << 0;
        QTest::newRow("width up to 1000") << QStringList{"--width", "1000", "-o", "x.jpg", "p.jpg"} << Model::Text
                                          << "jpeg" << false << 1000 << 0.0 << noRamp << 0;
        QTest::newRow("width 1") << QStringList{"--width", "1", "--txt", "-", "p.jpg"} << Model::Text << "text"
                                 << false << 1 << 0.0 << noRamp << 0;
        // In "--txt=-" the dash after the equals sign is the value, the same as in "--txt -".
        QTest::newRow("values after =") << QStringList{"--width=100", "--txt=-", "--light=0", "p.jpg"} << Model::Text
                                        << "text" << false << 100 << 0.0 << noRamp << 0;
        QTest::newRow("short option with its value attached")
            << QStringList{"-j4", "--output-dir=out", "--format=png", "p"} << Model::Text << "png" << true << 333 << 0.0
            << noRamp << 4;
        // An option that needs a value takes the next argument even when it starts with a dash, so
        // "-+#" must not be read as a short option.
        QTest::newRow("a ramp that starts with a dash") << QStringList{"--ramp", "-+#", "--txt", "-", "p.jpg"}
                                                        << Model::Text << "text" << false << 333 << 0.0
                                                        << QByteArray("-+#") << 0;
        // After "--" everything is a photo. Without it, "-p.jpg" would be read as an option.
        QTest::newRow("photo named like an option after --")
            << QStringList{"--txt", "-", "--", "-p.jpg"} << Model::Text << "text" << false << 333 << 0.0 << noRamp << 0;
    }

    void accepts()
    {
        QFETCH(QStringList, arguments);
        const ParsedArguments parsed = parseConverterArguments(arguments);
        // Comes first because a failed comparison ends the test: a refused command line then shows
        // the parser's own message instead of a puzzling difference in some later field.
        QCOMPARE(parsed.error, QString());
        QCOMPARE(parsed.action, ParsedArguments::Action::Convert);
        const ConverterOptions& options = parsed.options;
        // QTEST compares the value with the named column of the current row, so these names must
        // match those in accepts_data().
        QTEST(options.model, "model");
        QTEST(wantedOutputs(options), "outputs");
        QTEST(options.isBatch(), "batch");
        QTEST(options.width, "width");
        QTEST(options.textAspect, "textAspect");
        QTEST(options.ramp, "ramp");
        QTEST(options.jobs, "jobs");
    }

    // Covers the drawn outputs: the picture, the SVG and the PDF. Rows without --scale expect 1
    // and rows without --page expect a default Paper.
    void printOptions_data()
    {
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<QString>("outputs");
        QTest::addColumn<int>("scale");
        QTest::addColumn<Paper>("paper");
        QTest::newRow("svg and pdf") << QStringList{"--svg", "a.svg", "--pdf", "a.pdf", "p.jpg"} << "svg pdf" << 1 << Paper{};
        QTest::newRow("colour svg to stdout")
            << QStringList{"--model", "colour", "--svg", "-", "p.jpg"} << "svg" << 1 << Paper{};
        // Paper sizes are width by height in millimetres, upright. No margin is given here, so the
        // expected Paper carries its own default margin, which the parser has to leave in place.
        QTest::newRow("pdf on A4") << QStringList{"--pdf", "a.pdf", "--page", "a4", "p.jpg"} << "pdf" << 1 << Paper{QSizeF(210, 297)};
        QTest::newRow("pdf on A3, any case") << QStringList{"--page", "A3", "--pdf", "a.pdf", "p.jpg"} << "pdf" << 1
                                            << Paper{QSizeF(297, 420)};
        QTest::newRow("pdf on letter") << QStringList{"--pdf", "a.pdf", "--page", "letter", "p"} << "pdf" << 1
                                       << Paper{QSizeF(215.9, 279.4)};
        QTest::newRow("pdf on A1") << QStringList{"--pdf", "a.pdf", "--page", "a1", "p"} << "pdf" << 1 << Paper{QSizeF(594, 841)};
        QTest::newRow("pdf on tabloid, 15.5 mm margin")
            << QStringList{"--pdf=a.pdf", "--page=tabloid", "--margin=15.5", "p"} << "pdf" << 1 << Paper{QSizeF(279.4, 431.8), 15.5};
        // The unit is read in any case, and a margin of 0 is a real value: it must reach the Paper
        // instead of being treated as not given.
        QTest::newRow("pdf on 500 x 700 mm, no margin")
            << QStringList{"--pdf", "a.pdf", "--page", "500x700MM", "--margin", "0", "p"} << "pdf" << 1 << Paper{QSizeF(500, 700), 0};
        QTest::newRow("picture at scale 3") << QStringList{"--scale", "3", "-o", "x.png", "p"} << "png" << 3 << Paper{};
        QTest::newRow("scale 8 of the svg") << QStringList{"--scale", "8", "--svg", "x.svg", "p"} << "svg" << 8 << Paper{};
        QTest::newRow("batch formats") << QStringList{"--output-dir", "o", "--format", "svg,PDF,png", "--scale", "2", "p"}
                                       << "png svg pdf" << 2 << Paper{};
    }

    void printOptions()
    {
        QFETCH(QStringList, arguments);
        const ParsedArguments parsed = parseConverterArguments(arguments);
        QCOMPARE(parsed.error, QString());
        QTEST(wantedOutputs(parsed.options), "outputs");
        QTEST(parsed.options.scale, "scale");
        QTEST(parsed.options.paper, "paper");
        // Checked for every row, so a row added to this table must ask for at least one output
        // that needs fonts.
        QVERIFY(parsed.options.needsFonts());
    }

    void pictureDensity_data()
    {
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<int>("dotsPerInch");
        // 0 stands for no --dpi on the command line. It cannot be typed, since rejects_data() has
        // "--dpi 0" refused.
        QTest::newRow("as before") << QStringList{"-o", "x.png", "p"} << 0;
        QTest::newRow("300 dpi") << QStringList{"--dpi", "300", "-o", "x.png", "p"} << 300;
        // No --format here: a batch then writes jpegs, so there is a picture for --dpi to apply to
        // and the option is not refused.
        QTest::newRow("batch of jpegs") << QStringList{"--output-dir", "o", "--dpi=72", "p"} << 72;
    }

    void pictureDensity()
    {
        QFETCH(QStringList, arguments);
        const ParsedArguments parsed = parseConverterArguments(arguments);
        QCOMPARE(parsed.error, QString());
        QTEST(parsed.options.dotsPerInch, "dotsPerInch");
    }

    // None of these command lines is complete as a conversion: "-h" alone names no photo. The
    // request for help or the version must therefore win over the checks that would otherwise
    // report an error.
    void helpAndVersion_data()
    {
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<ParsedArguments::Action>("action");
        QTest::newRow("-h") << QStringList{"-h"} << ParsedArguments::Action::ShowHelp;
        QTest::newRow("--help with a photo") << QStringList{"p.jpg", "--help"} << ParsedArguments::Action::ShowHelp;
        QTest::newRow("--version") << QStringList{"--version"} << ParsedArguments::Action::ShowVersion;
    }

    void helpAndVersion()
    {
        QFETCH(QStringList, arguments);
        QTEST(parseConverterArguments(arguments).action, "action");
    }

    // Command lines that must be refused, with a piece of the message that shows which rule
    // refused them. Keep the rest of a row's arguments valid; otherwise another check may answer
    // first and the row no longer tests its own rule.
    void rejects_data()
    {
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<QString>("error"); // a part of the message

        QTest::newRow("no photo") << QStringList{"--txt", "-"} << "no photo given";
        QTest::newRow("unknown option") << QStringList{"--bogus", "p.jpg"} << "unknown option --bogus";
        QTest::newRow("missing value") << QStringList{"p.jpg", "--txt"} << "--txt needs a value";
        QTest::newRow("unknown short option") << QStringList{"-x", "--txt", "-", "p.jpg"} << "unknown option -x";
        QTest::newRow("value given to a flag") << QStringList{"--ansi=yes", "--model", "colour", "p.jpg"}
                                               << "unexpected value after '--ansi'";
        QTest::newRow("width after = out of range") << QStringList{"--width=1001", "--txt", "-", "p"} << "from 1 to 1000";
        QTest::newRow("unknown channel") << QStringList{"--channel", "grey", "--txt", "-", "p"}
                                         << "unknown channel \"grey\" (red, blue, green or luma)";
        // Here and in the next row only one of the two options is given, yet the message names
        // both: the two share one rule.
        QTest::newRow("faithful colour model") << QStringList{"--model", "colour", "--faithful", "-o", "a.png", "p"}
                                               << "--faithful and --keep-proportions are for the text model";
        QTest::newRow("kept proportions colour model")
            << QStringList{"--model", "colour", "--keep-proportions", "-o", "a.png", "p"}
            << "--faithful and --keep-proportions are for the text model";
        QTest::newRow("light too high") << QStringList{"--light", "101", "--txt", "-", "p"} << "--light takes a whole number from 0 to 100";
        QTest::newRow("light not a number") << QStringList{"--light", "much", "--txt", "-", "p"} << "not \"much\"";
        QTest::newRow("channel") << QStringList{"--channel", "purple", "--txt", "-", "p"} << "unknown channel \"purple\"";
        QTest::newRow("model") << QStringList{"--model", "sepia", "--txt", "-", "p"} << "unknown model \"sepia\"";
        QTest::newRow("picture suffix") << QStringList{"-o", "x.gif", "p"} << "must end in .jpg, .jpeg or .png";
        QTest::newRow("rows with the colour model") << QStringList{"--model", "colour", "--txt", "-", "p"}
                                                    << "text rows (--txt, --format txt) are for the text model";
        QTest::newRow("txt format with the colour model")
            << QStringList{"--model", "colour", "--output-dir", "o", "--format", "txt", "p"} << "are for the text model";
        QTest::newRow("light with the colour model") << QStringList{"--model", "colour", "--light", "3", "-o", "x.png", "p"}
                                                     << "--channel and --light are for the text model";
        QTest::newRow("ramp with the colour model") << QStringList{"--model", "colour", "--ramp", "ab", "-o", "x.png", "p"}
                                                    << "--ramp is for the text model";
        QTest::newRow("text aspect with the colour model")
            << QStringList{"--model", "colour", "--text-aspect", "0.5", "-o", "x.png", "p"} << "--text-aspect is for the text model";
        QTest::newRow("text with the text model") << QStringList{"--text", "HI", "--txt", "-", "p"}
                                                  << "--text and --text-file are for the colour model";
        QTest::newRow("rows of several photos") << QStringList{"--txt", "t.txt", "a.jpg", "b.jpg"} << "give one photo";
        QTest::newRow("ansi of several photos") << QStringList{"--model", "colour", "--ansi", "a.jpg", "b.jpg"} << "give one photo";
        QTest::newRow("named file with output dir") << QStringList{"--output-dir", "o", "-o", "x.png", "a"}
                                                    << "with --output-dir choose the outputs with --format";
        QTest::newRow("ansi with output dir") << QStringList{"--model", "colour", "--output-dir", "o", "--ansi", "a"}
                                              << "with --output-dir";
        QTest::newRow("format without output dir") << QStringList{"--format", "png", "-o", "x.png", "a"}
                                                   << "--format is for --output-dir";
        // One unknown name refuses the whole list, though png before it is known.
        QTest::newRow("unknown format") << QStringList{"--output-dir", "o", "--format", "png,gif", "a"} << "unknown format \"gif\"";
        QTest::newRow("empty output dir") << QStringList{"--output-dir", "", "a"} << "--output-dir needs a folder";
        // One character here and 257 in the next row stand just outside the range of 2 to 256.
        QTest::newRow("one-character ramp") << QStringList{"--ramp", "a", "--txt", "-", "p"} << "2 to 256 characters";
        QTest::newRow("ramp too long") << QStringList{"--ramp", QString(257, u'a'), "--txt", "-", "p"} << "2 to 256 characters";
        // Two characters long, so the length is accepted and only the kind of character can be the
        // reason. The row with the tab works the same way with three.
        QTest::newRow("non-ASCII ramp") << QStringList{"--ramp", QStringLiteral("a\u00e9"), "--txt", "-", "p"}
                                        << "printable ASCII";
        QTest::newRow("control character in ramp") << QStringList{"--ramp", "a\tb", "--txt", "-", "p"} << "printable ASCII";
        QTest::newRow("text aspect 0") << QStringList{"--text-aspect", "0", "--txt", "-", "p"} << "--text-aspect takes";
        QTest::newRow("text aspect above 1") << QStringList{"--text-aspect", "1.5", "--txt", "-", "p"} << "--text-aspect takes";
        // "nan" converts to a double without failing, and every ordering comparison with it is
        // false. A check that only refuses values below or above the limits would let it through.
        QTest::newRow("text aspect nan") << QStringList{"--text-aspect", "nan", "--txt", "-", "p"} << "--text-aspect takes";
        QTest::newRow("text aspect word") << QStringList{"--text-aspect", "half", "--txt", "-", "p"} << "--text-aspect takes";
        QTest::newRow("text aspect without rows") << QStringList{"--text-aspect", "0.5", "-o", "x.png", "p"}
                                                  << "--text-aspect changes only the text rows";
        QTest::newRow("text and text file") << QStringList{"--model", "colour", "--text", "a", "--text-file", "words.txt", "--ansi", "p"}
                                            << "--text or with --text-file, not both";
        QTest::newRow("width 0") << QStringList{"--width", "0", "--txt", "-", "p"} << "--width takes a whole number from 1 to 1000";
        QTest::newRow("width too large") << QStringList{"--width", "1001", "--txt", "-", "p"} << "from 1 to 1000";
        QTest::newRow("width fraction") << QStringList{"--width", "12.5", "--txt", "-", "p"} << "not \"12.5\"";
        QTest::newRow("jobs 0") << QStringList{"--jobs", "0", "--output-dir", "o", "p"} << "--jobs takes a whole number from 1 to 256";
        // The two names differ as strings but mean one file, so comparing the arguments as typed
        // would not find the clash.
        QTest::newRow("same file twice") << QStringList{"--txt", "x.out", "--html", "./x.out", "p"} << "two outputs name the same file";
        // --ansi takes no file name and writes to standard output, so it already holds the place
        // that "--html -" asks for.
        QTest::newRow("two outputs on stdout") << QStringList{"--model", "colour", "--ansi", "--html", "-", "p"}
                                               << "only one output can go to standard output";
        QTest::newRow("scale 0") << QStringList{"--scale", "0", "-o", "x.png", "p"} << "--scale takes a whole number from 1 to 8";
        QTest::newRow("scale 9") << QStringList{"--scale", "9", "-o", "x.png", "p"} << "from 1 to 8";
        QTest::newRow("scale of the text rows only") << QStringList{"--scale", "2", "--txt", "-", "p"}
                                                     << "--scale changes the picture, the SVG and the PDF";
        QTest::newRow("page without a pdf") << QStringList{"--page", "a4", "-o", "x.png", "p"} << "--page is for the PDF";
        QTest::newRow("unknown page") << QStringList{"--page", "b5", "--pdf", "x.pdf", "p"} << "unknown page \"b5\"";
        QTest::newRow("paper beyond the page limit") << QStringList{"--page", "5081x100mm", "--pdf", "x.pdf", "p"}
                                                     << "unknown page \"5081x100mm\" (a0 to a5, letter, legal, tabloid or WxHmm)";
        // Well formed, but a side of 0 is refused with the same message as a name that is not
        // known.
        QTest::newRow("paper of no size") << QStringList{"--page", "0x100mm", "--pdf", "x.pdf", "p"} << "unknown page";
        QTest::newRow("margin without paper") << QStringList{"--margin", "5", "--pdf", "x.pdf", "p"}
                                              << "--margin is for a PDF on paper";
        // "-1" must be taken as the value of --margin, so that the message is about the range and
        // not about an unknown option.
        QTest::newRow("margin below 0") << QStringList{"--margin", "-1", "--page", "a4", "--pdf", "x.pdf", "p"}
                                        << "--margin takes millimetres from 0";
        // The margin lies on both sides: 148 - 2 * 74 = 0 mm are left across, so the first margin
        // to leave no width at all is refused.
        QTest::newRow("margin leaving no room") << QStringList{"--margin", "74", "--page", "a5", "--pdf", "x.pdf", "p"}
                                                << "--margin 74 leaves no room for the art on 148 x 210 mm paper";
        QTest::newRow("dpi without a picture") << QStringList{"--dpi", "300", "--pdf", "x.pdf", "p"} << "--dpi is for the picture";
        QTest::newRow("dpi 0") << QStringList{"--dpi", "0", "-o", "x.png", "p"} << "--dpi takes a whole number from 1 to 65535";
        // A suffix that belongs to another kind of output is refused. A name without a suffix is
        // not: the row with "x" for both SVG and PDF gets past this check and fails because the
        // files are the same.
        QTest::newRow("pdf named like a picture") << QStringList{"--pdf", "a.png", "p"}
                                                  << "--pdf \"a.png\": the name ends like a png file; give it the suffix .pdf";
        QTest::newRow("svg named like a pdf") << QStringList{"--svg", "a.PDF", "p"} << "the name ends like a pdf file";
        QTest::newRow("rows named like a web page") << QStringList{"--txt", "a.html", "p"} << "the name ends like a html file";
        QTest::newRow("svg and pdf in one file") << QStringList{"--svg", "x", "--pdf", "x", "p"} << "two outputs name the same file";
        QTest::newRow("svg and pdf on stdout") << QStringList{"--svg", "-", "--pdf", "-", "p"}
                                               << "only one output can go to standard output";
        QTest::newRow("pdf of several photos") << QStringList{"--pdf", "x.pdf", "a.jpg", "b.jpg"} << "give one photo";
        QTest::newRow("svg with output dir") << QStringList{"--output-dir", "o", "--svg", "x.svg", "a"} << "with --output-dir";
        // The text file is read while the arguments are parsed, so a file that cannot be read is a
        // usage error and shows up before any conversion.
        QTest::newRow("unreadable text file")
            << QStringList{"--model", "colour", "--text-file", "/nonexistent/words.txt", "-o", "x.png", "p"}
            << "cannot read the text file \"/nonexistent/words.txt\"";
    }

    void rejects()
    {
        QFETCH(QStringList, arguments);
        QFETCH(QString, error);
        const ParsedArguments parsed = parseConverterArguments(arguments);
        // The action is checked before the text, so a command line that was wrongly accepted fails
        // here, not on an empty message.
        QCOMPARE(parsed.action, ParsedArguments::Action::UsageError);
        // Looks for a part only, which lets the wording around it change. On failure the whole
        // message is printed.
        QVERIFY2(parsed.error.contains(error), qPrintable(parsed.error));
    }

    // --faithful sets the channel and the light as well as the cells, and --invert the light; given
    // themselves, --channel and --light win wherever they stand.
    void faithfulAndInvertDefaults_data()
    {
        QTest::addColumn<QStringList>("arguments");
        // The channel travels as an int, so the enum needs no metatype declaration of its own.
        QTest::addColumn<int>("channel");
        QTest::addColumn<int>("light");
        QTest::addColumn<bool>("shape");
        QTest::addColumn<bool>("keep");
        QTest::newRow("default") << QStringList{"--txt", "-", "p.jpg"} << int(Channel::Red) << 50 << false << false;
        QTest::newRow("luma") << QStringList{"--channel", "luma", "--txt", "-", "p.jpg"} << int(Channel::Luma) << 50
                              << false << false;
        QTest::newRow("faithful") << QStringList{"--faithful", "--txt", "-", "p.jpg"} << int(Channel::Luma) << 0 << true
                                  << true;
        // --faithful stands last here and still must not overwrite the channel and light read
        // before it. Its defaults can only be filled in where the option was not given.
        QTest::newRow("faithful, own channel and light")
            << QStringList{"--channel", "green", "--light", "30", "--faithful", "--txt", "-", "p.jpg"}
            << int(Channel::Green) << 30 << true << true;
        QTest::newRow("invert") << QStringList{"--invert", "--txt", "-", "p.jpg"} << int(Channel::Red) << 0 << false
                                << false;
        QTest::newRow("invert, own light") << QStringList{"--light", "20", "--invert", "--txt", "-", "p.jpg"}
                                           << int(Channel::Red) << 20 << false << false;
        // 50 is also the default light. The parser therefore cannot tell from the value whether
        // --light was given; it has to remember that it was, or --invert would turn this 50 into
        // 0.
        QTest::newRow("invert, light 50 said") << QStringList{"--invert", "--light=50", "--txt", "-", "p.jpg"}
                                               << int(Channel::Red) << 50 << false << false;
        // Sets the proportions alone: shape stays false, while --faithful turns on both.
        QTest::newRow("keep proportions") << QStringList{"--keep-proportions", "-o", "a.png", "p.jpg"}
                                          << int(Channel::Red) << 50 << false << true;
    }

    void faithfulAndInvertDefaults()
    {
        QFETCH(QStringList, arguments);
        const ParsedArguments parsed = parseConverterArguments(arguments);
        QCOMPARE(parsed.error, QString());
        QTEST(int(parsed.options.channel), "channel");
        QTEST(parsed.options.light, "light");
        QTEST(parsed.options.faithful.cells.shape, "shape");
        QTEST(parsed.options.faithful.keepProportions, "keep");
        // The ink ramp has no column because it goes with the cells' shape in every row: both on
        // with --faithful, both off without it.
        QCOMPARE(parsed.options.faithful.inkRamp, parsed.options.faithful.cells.shape);
    }

    void exactOnlyWhenAsked_data()
    {
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<bool>("exact");
        QTest::newRow("default") << QStringList{"--txt", "-", "p.jpg"} << false;
        QTest::newRow("text model") << QStringList{"--exact", "--txt", "-", "p.jpg"} << true;
        // --exact stands after the photo: options are still recognised once a photo has been read.
        QTest::newRow("colour model, batch")
            << QStringList{"--model", "colour", "--output-dir", "o", "p.jpg", "--exact"} << true;
    }

    void exactOnlyWhenAsked()
    {
        QFETCH(QStringList, arguments);
        const ParsedArguments parsed = parseConverterArguments(arguments);
        QCOMPARE(parsed.error, QString());
        QTEST(parsed.options.exact, "exact");
    }

    // The ranges the help gives are the ones the options take: the top of each is taken, one above it refused.
    void helpRangesAreTheLimits_data()
    {
        QTest::addColumn<QString>("option");
        // The other arguments make the option allowed at all. --scale, for one, is refused when
        // only text rows are written, and that error would hide the result for the range.
        QTest::addColumn<QStringList>("rest");
        QTest::newRow("width") << "--width" << QStringList{"--txt", "-", "p.jpg"};
        QTest::newRow("scale") << "--scale" << QStringList{"-o", "x.png", "p.jpg"};
        QTest::newRow("jobs") << "--jobs" << QStringList{"--output-dir", "o", "p.jpg"};
        QTest::newRow("light") << "--light" << QStringList{"--txt", "-", "p.jpg"};
    }

    void helpRangesAreTheLimits()
    {
        QFETCH(QString, option);
        QFETCH(QStringList, rest);
        const QString usage = converterUsage();
        // Finds the line of the option's own entry: a line break, two spaces, perhaps a short form
        // such as "-j, ", then the name. The space at the end stops a longer name with the same
        // beginning from matching.
        const qsizetype at = usage.indexOf(QRegularExpression(QStringLiteral("\\n  (-\\w, )?") + option + QStringLiteral(" ")));
        QVERIFY2(at >= 0, qPrintable(option));
        // Searches from the entry onward and takes the first "low..high" it meets. An option
        // listed in the data must therefore state its range in its own entry, or the range of a
        // later option would be used.
        const QRegularExpressionMatch range = QRegularExpression(QStringLiteral(R"((\d+)\.\.(\d+))")).match(usage, at);
        QVERIFY(range.hasMatch());
        // For --width, with its limit of 1000, this gives 1000: "--width 1000" must pass and
        // "--width 1001" must be a usage error.
        const int top = range.captured(2).toInt();
        QCOMPARE(parseConverterArguments(QStringList{option, QString::number(top)} + rest).error, QString());
        QVERIFY(parseConverterArguments(QStringList{option, QString::number(top + 1)} + rest).action
                == ParsedArguments::Action::UsageError);
    }

    // Whole names: "--text" is not found in "--text-file".
    void usageNamesEveryOption()
    {
        const QStringList names = helpNames(converterUsage());
        for (const char* option : {"--model", "--channel", "--light", "--text", "--text-file", "--output", "--txt",
                                   "--html", "--ansi", "--output-dir", "--format", "--jobs", "--ramp", "--text-aspect",
                                   "--width", "--exact", "--svg", "--pdf", "--scale", "--page", "--overwrite", "--help", "--version"})
            QVERIFY2(names.contains(QString::fromLatin1(option)), option);
        // Resuming, accounting, and the text model's ink.
        for (const char* option : {"--skip-existing", "--report", "--invert", "--colour", "--color"})
            QVERIFY2(names.contains(QString::fromLatin1(option)), option);
        for (const char* option : {"-o", "-j", "-h"})
            QVERIFY2(names.contains(QString::fromLatin1(option)), option);
    }

    // The help says every row of the table once: its names and value, and its line.
    void helpHasEveryRow()
    {
        const QMap<QString, QString> entries = helpEntries(converterUsage());
        // Together with the lookups below this makes the match one to one: each row is found, and
        // with equal counts the help has no entry that the table lacks.
        QCOMPARE(entries.size(), qsizetype(commandOptions().size()));
        for (const CommandOption& option : commandOptions()) {
            // Used as the key, so optionNames() must give exactly the text printed in the names
            // column, value word included.
            const QString names = optionNames(option);
            QVERIFY2(entries.contains(names), qPrintable(names));
            QVERIFY2(!entries[names].isEmpty(), qPrintable(names));
            // simplified() turns line breaks and runs of spaces into single spaces, the form in
            // which helpEntries() joins wrapped lines. Without it a description broken over two
            // lines would never compare equal.
            QCOMPARE(entries[names], optionHelp(option).simplified());
            QVERIFY2(!entries[names].contains(u'{'), qPrintable(entries[names])); // no placeholder left
        }
    }

    // The names a row gives are the ones the parser takes, and none twice.
    void everyNameIsTaken()
    {
        // Collects names and aliases of all rows together, so a clash between one row's alias and
        // another row's name is found too.
        QStringList seen;
        for (const CommandOption& option : commandOptions()) {
            for (const QLatin1StringView name : {option.name, option.alias}) {
                if (name.isEmpty())
                    continue;
                // One letter takes a single dash and anything longer takes two: "j" becomes "-j"
                // and "jobs" becomes "--jobs".
                const QString typed = (name.size() == 1 ? u"-"_qs : u"--"_qs) + name;
                QVERIFY2(!seen.contains(typed), qPrintable(typed));
                seen += typed;
                // The name is given alone, without value or photo, so other errors such as a
                // missing value are expected here. Only "unknown option" means that the parser
                // does not know the name.
                const ParsedArguments parsed = parseConverterArguments({typed});
                QVERIFY2(!parsed.error.startsWith(u"unknown option"_qs), qPrintable(parsed.error));
            }
        }
    }

    // Each whole number takes its range, ends included, and names it when refused.
    void wholeNumbersTakeTheirRange()
    {
        // A batch of every kind of output that a whole-number option changes.
        const QStringList rest{"--output-dir", "o", "--format", "jpg,txt,pdf", "p.jpg"};
        // Guards against a loop that passes because it found nothing to test. A new whole-number
        // option changes the count below, which is also the moment to see that the outputs in rest
        // suit it.
        int checked = 0;
        for (const CommandOption& option : commandOptions()) {
            if (option.kind != OptionKind::Whole)
                continue;
            ++checked;
            // Built from name with two dashes, so a whole-number option must have its long form in
            // name and any short one in alias.
            const QString name = u"--"_qs + option.name;
            for (const int value : {option.smallest, option.largest})
                QCOMPARE(parseConverterArguments(QStringList{name, QString::number(value)} + rest).error, QString());
            // For --width this reads "--width takes a whole number from 1 to 1000, not". The
            // numbers come from the table, so the message and the limits cannot drift apart; what
            // follows "not" is left open.
            const QString refusal = u"%1 takes a whole number from %2 to %3, not"_qs.arg(name).arg(option.smallest).arg(
                option.largest);
            // One step outside each end. For --light, which starts at 0, the lower value is -1, so
            // a negative number must be read as the value and refused for its range.
            for (const int value : {option.smallest - 1, option.largest + 1})
                QVERIFY(parseConverterArguments(QStringList{name, QString::number(value)} + rest)
                            .error.startsWith(refusal));
        }
        QCOMPARE(checked, 5); // --light, --width, --scale, --dpi, --jobs
    }
};

// Runs the tests with a QCoreApplication, so no display is needed, and the parser must work
// without a GUI application. The .moc include that follows is required because a class with
// Q_OBJECT is defined in a .cpp file.
QTEST_GUILESS_MAIN(ConverterOptionsTest)
#include "test_converter_options.moc"
