// The converter's --help: the outputs' lines come from the table of outputs, the numbers from the
// constants that the options are checked against.
#include "ConverterOptions.h"

#include "PhotoFormats.h"

namespace quill {
namespace {

using namespace Qt::Literals::StringLiterals;

constexpr qsizetype kOptionColumn = 29; // where the descriptions start
constexpr qsizetype kLineWidth = 95;

// One option's lines: its name, then its description in a column, wrapped at the line width.
QString optionLines(const QString& name, const QString& description)
{
    QStringList lines;
    QString line = u"  "_s + name;
    if (line.size() >= kOptionColumn) {
        lines += line;
        line.clear();
    }
    line = line.leftJustified(kOptionColumn);
    bool hasWords = false;
    QStringList words = description.split(u' ', Qt::SkipEmptyParts);
    for (qsizetype i = words.size() - 2; i >= 0; --i) // "- is stdout" keeps "-" with its words
        if (words[i] == u"-")
            words[i] += u' ' + words.takeAt(i + 1);
    for (const QString& word : std::as_const(words)) {
        if (hasWords && line.size() + 1 + word.size() > kLineWidth) {
            lines += line;
            line = QString(kOptionColumn, u' ');
            hasWords = false;
        }
        line += (hasWords ? u" "_s : QString()) + word;
        hasWords = true;
    }
    lines += line;
    return lines.join(u'\n') + u'\n';
}

QString oneFileOutputLines()
{
    QStringList suffixes = pictureSuffixes();
    const QString last = suffixes.takeLast();
    QString lines = optionLines(u"-o, --output FILE"_s, u"the result picture, its format by the name's suffix: "_s
                                                            + suffixes.join(u", ") + u" or "_s + last
                                                            + u" (a device such as /dev/stdout: JPEG)"_s);
    for (const OutputFormat& format : outputFormats()) {
        if (format.option == "output"_L1)
            continue;
        const QString name = u"--"_s + format.option + (format.takesFile ? u" FILE"_s : QString());
        lines += optionLines(name, format.optionHelp + (format.takesFile ? u"; - is stdout"_s : QString()));
    }
    return lines;
}

} // namespace

QString converterUsage()
{
    QString usage = u"Usage: quillmark-convert [options] PHOTO\n"
                    u"       quillmark-convert [options] --output-dir DIR PHOTO|FOLDER...\n"
                    u"Turns photos into text art, as the Quillmark desktop program does.\n"
                    u"Options take their value as the next argument or after '=' (--width=100).\n\n"_s;
    usage += optionLines(u"--model text|colour"_s, u"text: ramp characters, black on white (default); colour: your "
                                                    u"text in the photo's colours"_s);
    usage += optionLines(u"--channel red|blue|green"_s, u"text model: the channel that picks the characters (red)"_s);
    usage += optionLines(u"--light N"_s, u"text model: light added to the photo, 0..%1 (%2)"_s.arg(kMostLight).arg(
                                             *kTextOnlyModel.openingLight));
    usage += optionLines(u"--text TEXT"_s, u"colour model: the text to write with (default passage)"_s);
    usage += optionLines(u"--text-file FILE"_s, u"colour model: the same, read from a UTF-8 file"_s);
    usage += u"\nOne photo:\n"_s + oneFileOutputLines();
    usage += u"\nSeveral photos or folders (a folder's photos are its files with a photo extension):\n"_s;
    usage += optionLines(u"--output-dir DIR"_s, u"write each photo's results into DIR, named after the photo"_s);
    usage += optionLines(u"--format LIST"_s, u"what to write, comma-separated: %1 (%2)"_s.arg(
                                                 batchFormatNames(), QString(outputFormat(OutputKind::Jpeg).name)));
    usage += optionLines(u"-j, --jobs N"_s, u"photos converted at once, 1..%1 (one per core)"_s.arg(kMostJobs));
    usage += optionLines(u"--skip-existing"_s, u"leave outputs whose files exist alone: a photo with all of them "
                                                u"is skipped, one with some writes the others; resumes a killed run"_s);
    usage += optionLines(u"--report FILE"_s, u"append a JSON line per photo as it ends (photo, status, outputs, kept, "
                                              u"message, width, height, milliseconds); - is stdout"_s);
    usage += u"\nChanging the art (each off by default):\n"_s;
    usage += optionLines(u"--ramp CHARS"_s, u"text model: your own ramp, darkest first, spread evenly over the values "
                                             u"0..255 (2 to 256 printable ASCII characters)"_s);
    usage += optionLines(u"--text-aspect R"_s, u"text model: keep rows x R of the text rows, so that the text keeps "
                                                u"the photo's proportions in an editor (0.5 is typical); the picture "
                                                u"and the web page are not changed"_s);
    usage += optionLines(u"--width N"_s, u"reduce photos to fit N x N instead of %1 x %1 (1..%2); smaller photos "
                                          u"are not enlarged"_s.arg(kSizeLimit).arg(kLargestWidth));
    usage += optionLines(u"--invert"_s, u"text model: light on dark, the ramp read the other way (a white photo "
                                         u"gives \"@\"), every output drawn white on black"_s);
    usage += optionLines(u"--colour, --color"_s, u"text model: each character in its pixel's colour (after --light) "
                                                  u"in the picture, web page, ANSI, SVG and PDF; with --invert on "
                                                  u"black. With either, --ansi takes the text model too"_s);
    usage += u"\nFidelity:\n"_s;
    usage += optionLines(u"--exact"_s, u"decode each photo in full and light it whole, as the desktop program does: "
                                        u"its pictures and text byte for byte (slower on large JPEGs; by default a "
                                        u"JPEG is decoded at a reduced scale)"_s);
    usage += u"\nSize of the pictures and the page (off by default):\n"_s;
    usage += optionLines(u"--scale N"_s, u"every cell N times larger (1..%1): the characters drawn anew at N times "
                                          u"the font size, the logo's pixels N x N each; the SVG and the art-sized "
                                          u"PDF page become N times as large"_s.arg(kLargestScale));
    usage += optionLines(u"--page PAPER"_s,
                         u"the PDF on this paper (%1), turned to the art, which is fitted inside the margins and "
                         u"centred (default: the art's size, at most %2 points a side)"_s.arg(QLatin1StringView(kPaperNames))
                             .arg(kLargestPagePoints));
    usage += optionLines(u"--margin MM"_s, u"the margins on paper, in millimetres (default %1; 0 spreads the art's "
                                            u"background to the paper's edges)"_s.arg(kDefaultMarginMillimetres));
    usage += optionLines(u"--dpi N"_s, u"the density the JPEG and PNG files state, for printing programs to size "
                                        u"them by (1..%1; without it they state 96)"_s.arg(kLargestDotsPerInch));
    usage += u"\n"_s;
    usage += optionLines(u"--overwrite"_s, u"replace existing output files (they are refused otherwise); a photo "
                                            u"given as input is never replaced"_s);
    usage += optionLines(u"-h, --help"_s, u"this text"_s);
    usage += optionLines(u"--version"_s, u"the version"_s);
    usage += u"\nPhotos: %1, chosen by the extension.\n"_s.arg(photoExtensions().join(u' '));
    usage += u"A photo named - is read from standard input, its type chosen by its first bytes.\n"_s;
    usage += u"Exit status: 0 all written, 1 a photo failed, 2 a usage error.\n"_s;
    return usage;
}

} // namespace quill
