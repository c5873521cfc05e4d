/*
 * Turns the text of an option's value into fields of ConverterOptions, or throws UsageError with
 * the message to show. The readers share the signature of OptionReader, so that a row of the table
 * can point to one, and what they learn passes between them only through the options. The order of
 * reading therefore matters: readFaithful and readInvert set fields that later readers replace,
 * and readReport looks at the files that earlier readers have entered. checkMarginLeavesRoom
 * compares two values that separate options set, so it has to run after both are read.
 */
#include "OptionValues.h"

#include "ArtTextFile.h"
#include "Error.h"
#include "NewFile.h"

#include <QFile>
#include <QRegularExpression>
#include <algorithm>

namespace quill {
namespace {

using namespace Qt::Literals::StringLiterals;

// The one output an option names a file for.
const OutputFormat& outputOf(const CommandOption& option)
{
    for (const OutputFormat& format : outputFormats())
        if (option.writes.holds(format.kind))
            return format;
    // Reaching this is undefined behaviour, not an error message: a row whose reader is
    // readOutputFile or writeToStandardOutput must have a kind in `writes` that outputFormats()
    // lists.
    Q_UNREACHABLE();
}

} // namespace

void readModel(const CommandOption&, const QString& value, ConverterOptions& options)
{
    // Words are compared exactly, case included, so "Text" is refused.
    if (value == u"text")
        options.model = Model::Text;
    else if (value == u"colour" || value == u"color")
        options.model = Model::Colour;
    else
        throw UsageError{u"unknown model \"%1\" (text or colour)"_s.arg(value)};
}

void readChannel(const CommandOption&, const QString& value, ConverterOptions& options)
{
    if (value == u"red")
        options.channel = Channel::Red;
    else if (value == u"blue")
        options.channel = Channel::Blue;
    else if (value == u"green")
        options.channel = Channel::Green;
    else if (value == u"luma")
        options.channel = Channel::Luma;
    else
        throw UsageError{u"unknown channel \"%1\" (red, blue, green or luma)"_s.arg(value)};
}

void readFaithful(const CommandOption&, const QString&, ConverterOptions& options)
{
    // Read before --channel and --light, which then override these.
    options.channel = Channel::Luma;
    options.light = 0;
    options.faithful.inkRamp = true;
    options.faithful.cells.diffusion = true;
    options.faithful.cells.shape = true;
    // The same field that readKeepProportions sets; both only turn it on, so giving both options
    // is the same in either order.
    options.faithful.keepProportions = true;
}

void readKeepProportions(const CommandOption&, const QString&, ConverterOptions& options)
{
    options.faithful.keepProportions = true;
}

void readInvert(const CommandOption&, const QString&, ConverterOptions& options)
{
    // Light added to a photo drawn light on dark turns its black into grey; read before --light.
    options.invert = true;
    options.light = 0;
}

void readText(const CommandOption&, const QString& value, ConverterOptions& options)
{
    options.text = value;
}

void readTextFile(const CommandOption&, const QString& path, ConverterOptions& options)
{
    // A file that cannot be taken is reported as a usage error, like any other bad value. The
    // limit is multiplied as qsizetype, so the product is not held to the range of int.
    try {
        // As much as the largest grid can write; --width's is kept once it is known.
        options.text = readArtTextFile(path, qsizetype(kLargestWidth) * kLargestWidth);
    } catch (const Error& error) {
        throw UsageError{error.message()};
    }
}

void readMemory(const CommandOption&, const QString& value, ConverterOptions& options)
{
    // The unit letter is required and the rest of it optional, in either case: "512M", "1.5 GiB"
    // and "2gb" match, a bare "512" does not.
    static const QRegularExpression size(u"^([0-9]+(?:\\.[0-9]+)?) *([KMG])(?:I?B)?$"_s,
                                         QRegularExpression::CaseInsensitiveOption);
    const QRegularExpressionMatch match = size.match(value.trimmed());
    // The letter's place in "KMG" gives the power of 1024: K shifts by 10, M by 20, G by 30, so
    // "1.5G" is 1.5 * 1073741824 = 1610612736 bytes. Text that does not match becomes 0 bytes,
    // which the range check below refuses with the same message.
    const int shift = match.hasMatch() ? 10 * int(u"KMG"_s.indexOf(match.captured(2).toUpper()) + 1) : 0;
    const double bytes = match.hasMatch() ? match.captured(1).toDouble() * double(qint64(1) << shift) : 0;
    constexpr double kLeast = 1 << 20, kMost = double(qint64(1) << 40);
    // Both ends are allowed: "1024K" is exactly the least, "1023K" is too small. The upper bound
    // also keeps the conversion to qint64 below in range.
    if (!(bytes >= kLeast && bytes <= kMost))
        throw UsageError{u"--memory takes a size from 1M to 1024G such as 512M or 2G, not \"%1\""_s.arg(value)};
    options.memory = qint64(bytes);
    // Less memory lowers the decoding budget, but more memory never raises it above
    // kDecodeByteBudget.
    options.decodeBudget = std::min(options.memory, kDecodeByteBudget);
}

void readRamp(const CommandOption&, const QString& value, ConverterOptions& options)
{
    // The size counts UTF-16 units, which are the same as characters for the ASCII that the loop
    // below lets through.
    if (value.size() < 2 || value.size() > 256)
        throw UsageError{u"--ramp takes 2 to 256 characters, darkest first"_s};
    for (const QChar character : value) {
        if (character.unicode() < 0x20 || character.unicode() > 0x7e)
            throw UsageError{u"--ramp takes printable ASCII characters only (space to ~)"_s};
    }
    // Nothing is lost here, and each character is one byte, since all are ASCII by now.
    options.ramp = value.toLatin1();
}

void readTextAspect(const CommandOption&, const QString& value, ConverterOptions& options)
{
    bool ok = false;
    const double aspect = value.toDouble(&ok);
    // Written as a negated range so that NaN, for which every comparison is false, is refused too.
    if (!ok || !(aspect > 0.0 && aspect <= 1.0))
        throw UsageError{
            u"--text-aspect takes a number above 0 and at most 1 (0.5 is typical), not \"%1\""_s.arg(value)};
    options.textAspect = aspect;
}

void readSize(const CommandOption&, const QString& value, ConverterOptions& options)
{
    // COLSxROWS, COLS or xROWS.
    const qsizetype cross = value.indexOf(u'x', 0, Qt::CaseInsensitive);
    // "80x24" gives "80" and "24", "x24" leaves the columns empty, and "80x" means the same as
    // "80".
    const QString columns = cross < 0 ? value : value.left(cross);
    const QString rows = cross < 0 ? QString() : value.mid(cross + 1);
    const auto side = [&](const QString& text, bool& ok) {
        const int number = text.toInt(&ok);
        ok = ok && number >= 1 && number <= kLargestWidth;
        return number;
    };
    // An empty side counts as valid and stays 0, which stands for "not given"; a typed 0 is
    // refused by `side`. Both sides empty, as in "x", pass these flags and are caught by the test
    // for two zeros.
    bool columnsOk = columns.isEmpty(), rowsOk = rows.isEmpty();
    const int columnCount = columns.isEmpty() ? 0 : side(columns, columnsOk);
    const int rowCount = rows.isEmpty() ? 0 : side(rows, rowsOk);
    if (!columnsOk || !rowsOk || (columnCount == 0 && rowCount == 0))
        throw UsageError{u"--size takes COLSxROWS, COLS or xROWS, whole numbers from 1 to %1, not \"%2\""_s.arg(
            kLargestWidth).arg(value)};
    options.textCells = QSize(columnCount, rowCount);
}

void readCellAspect(const CommandOption&, const QString& value, ConverterOptions& options)
{
    bool ok = false;
    const double aspect = value.toDouble(&ok);
    if (!ok || !(aspect >= 0.1 && aspect <= 2.0))
        throw UsageError{
            u"--cell-aspect takes a cell's width over its height, from 0.1 to 2 (0.5 is typical), not \"%1\""_s.arg(
                value)};
    options.cellAspect = aspect;
}

void readColours(const CommandOption&, const QString& value, ConverterOptions& options)
{
    if (value == u"full")
        options.colours = ColourDepth::Full;
    else if (value == u"256")
        options.colours = ColourDepth::Palette256;
    else if (value == u"16")
        options.colours = ColourDepth::Palette16;
    else if (value == u"none")
        options.colours = ColourDepth::None;
    else
        throw UsageError{u"unknown colors \"%1\" (full, 256, 16 or none)"_s.arg(value)};
}

void readSymbols(const CommandOption&, const QString& value, ConverterOptions& options)
{
    if (value == u"ascii")
        options.symbols = Symbols::Ascii;
    else if (value == u"blocks")
        options.symbols = Symbols::Blocks;
    else if (value == u"braille")
        options.symbols = Symbols::Braille;
    else
        throw UsageError{u"unknown symbols \"%1\" (ascii, blocks or braille)"_s.arg(value)};
}

void readPage(const CommandOption&, const QString& value, ConverterOptions& options)
{
    const std::optional<QSizeF> sheet = paperNamed(value);
    if (!sheet)
        throw UsageError{u"unknown page \"%1\" (%2)"_s.arg(value, QLatin1StringView(kPaperNames))};
    // Only the sheet changes, not the margin, so the two can be read in either order before
    // checkMarginLeavesRoom compares them.
    options.paper.millimetres = *sheet;
}

void readMargin(const CommandOption&, const QString& value, ConverterOptions& options)
{
    bool ok = false;
    const double margin = value.toDouble(&ok);
    // In the message the typed value is filled in last, so a "%1" inside it is shown as it is.
    if (!ok || !(margin >= 0 && margin <= kLargestPaperMillimetres))
        throw UsageError{u"--margin takes millimetres from 0 to %1, not \"%2\""_s
                             .arg(kLargestPaperMillimetres, 0, 'f', 0)
                             .arg(value)};
    options.paper.marginMillimetres = margin;
}

QString pictureSuffixList()
{
    // The list must not be empty, as takeLast needs an element.
    QStringList suffixes = pictureSuffixes();
    const QString last = suffixes.takeLast();
    return suffixes.join(u", ") + u" or "_s + last;
}

void readPicture(const CommandOption&, const QString& path, ConverterOptions& options)
{
    const OutputFormat* format = pictureFormatOfFile(path);
    // A device or pipe such as /dev/stdout has no suffix to go by: the picture is a JPEG, the
    // format of every result by default.
    if (format == nullptr && isStreamTarget(path))
        format = &outputFormat(OutputKind::Jpeg);
    if (format == nullptr)
        throw UsageError{u"the picture \"%1\" must end in %2"_s.arg(path, pictureSuffixList())};
    options.files.insert(format->kind, path);
}

void readOutputFile(const CommandOption& option, const QString& path, ConverterOptions& options)
{
    const OutputFormat& format = outputOf(option);
    // --pdf art.png would write a PDF that every program takes for a picture.
    const OutputFormat* named = path == u"-" ? nullptr : outputFormatOfFile(path);
    // Only a name that belongs to another format is refused; one for which no format is found is
    // taken as it stands.
    if (named != nullptr && named->kind != format.kind)
        throw UsageError{u"--%1 \"%2\": the name ends like a %3 file; give it the suffix .%4"_s.arg(
            QString(option.name), path, QString(named->name), QString(format.name))};
    options.files.insert(format.kind, path);
}

void writeToStandardOutput(const CommandOption& option, const QString&, ConverterOptions& options)
{
    // The same "-" that a user can type as a file name, so readReport finds it in either case.
    options.files.insert(outputOf(option).kind, u"-"_s);
}

void readOutputDir(const CommandOption&, const QString& value, ConverterOptions& options)
{
    if (value.isEmpty())
        throw UsageError{u"--output-dir needs a folder"_s};
    options.outputDir = value;
}

void readFormats(const CommandOption&, const QString& list, ConverterOptions& options)
{
    // The split keeps empty parts, so "txt,,html" looks up an empty name as well.
    for (const QString& name : list.split(u',')) {
        const OutputFormat* format = outputFormatNamed(name);
        if (format == nullptr)
            throw UsageError{u"unknown format \"%1\" (%2)"_s.arg(name, batchFormatNames(u"or"_s))};
        // A format named twice is kept once, at its first place, also across several --format
        // lists.
        if (!options.outputs.contains(format->kind))
            options.outputs.append(format->kind);
    }
}

void readReport(const CommandOption&, const QString& value, ConverterOptions& options)
{
    if (value.isEmpty())
        throw UsageError{u"--report needs a file (- is standard output)"_s};
    // Sees only the files entered so far, so the options that name outputs have to be read before
    // --report.
    if (value == u"-" && options.files.values().contains(u"-"_s))
        throw UsageError{u"only one output can go to standard output"_s};
    options.report = value;
}

void checkMarginLeavesRoom(const ConverterOptions& options)
{
    const QSizeF sheet = options.paper.millimetres;
    // The margin is taken from both sides of the shorter edge: on 210 x 297 mm, 105 is refused and
    // 104 leaves 2 mm. Equality is refused because it leaves nothing. Paper sized to the art is
    // exempt.
    if (2 * options.paper.marginMillimetres >= std::min(sheet.width(), sheet.height()) && !options.paper.isArtSized())
        throw UsageError{u"--margin %1 leaves no room for the art on %2 x %3 mm paper"_s
                             .arg(options.paper.marginMillimetres)
                             .arg(sheet.width())
                             .arg(sheet.height())};
}

} // namespace quill
