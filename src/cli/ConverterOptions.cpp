/*
 * Turns the converter's command line into checked options, or into a request for help, for the
 * version or for a usage message. Qt's parser splits the arguments; readArt and readOutputs then
 * convert the values one by one, and checkOutputs and checkModel reject combinations that make no
 * sense together. A helper that meets a bad value throws UsageError, which parseConverterArguments
 * catches and turns into the result's error text. The order matters: the photos and the outputs
 * must be known before the combinations are judged. textWarnings stands apart and reports what the
 * colour model's text loses in preparation.
 */
#include "ConverterOptions.h"

#include "TextPreparation.h"

#include <QCommandLineParser>
#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace quill {
namespace {

using namespace Qt::Literals::StringLiterals;

// Thrown and caught within this source only, so that a helper several calls deep can end the
// parsing with its message. It does not derive from std::exception; a handler for that type would
// miss it.
struct UsageError {
    QString message;
};

// The options that take a value or are flags, besides the outputs' own (from the table).
const QList<QCommandLineOption>& artAndRunOptions()
{
    // An option with a value name, such as MODEL, takes a value; one without is a flag. The
    // descriptions stay empty because converterUsage writes the help itself. A new option needs an
    // entry here, a reader below and its lines in the help.
    static const QList<QCommandLineOption> options{
        {{u"h"_s, u"help"_s}, {}},
        {u"version"_s, {}},
        {u"model"_s, {}, u"MODEL"_s},
        {u"channel"_s, {}, u"CHANNEL"_s},
        {u"light"_s, {}, u"N"_s},
        {u"text"_s, {}, u"TEXT"_s},
        {u"text-file"_s, {}, u"FILE"_s},
        {u"ramp"_s, {}, u"CHARS"_s},
        {u"text-aspect"_s, {}, u"R"_s},
        {u"exact"_s, {}},
        {u"width"_s, {}, u"N"_s},
        {u"scale"_s, {}, u"N"_s},
        {u"page"_s, {}, u"PAPER"_s},
        {{u"o"_s, u"output"_s}, {}, u"FILE"_s},
        {u"output-dir"_s, {}, u"DIR"_s},
        {u"format"_s, {}, u"LIST"_s},
        {{u"j"_s, u"jobs"_s}, {}, u"N"_s},
        {u"overwrite"_s, {}},
    };
    return options;
}

void addOptions(QCommandLineParser& parser)
{
    parser.addOptions(artAndRunOptions());
    for (const OutputFormat& format : outputFormats()) {
        if (format.option == "output"_L1)
            continue; // -o, above: the picture's format comes from the file's name
        // The value name alone makes the difference for Qt: with FILE the option consumes a value,
        // without it the option is a flag and refuses one.
        parser.addOption(format.takesFile ? QCommandLineOption(QString(format.option), {}, u"FILE"_s)
                                          : QCommandLineOption(QString(format.option), {}));
    }
}

// Qt's parser says what went wrong in its own words; ours name the option as it was typed.
QString parserError(const QCommandLineParser& parser)
{
    // Qt gives the names without their dashes, so these are put back by length: "x" becomes "-x",
    // "colr" becomes "--colr". Only the first unknown option is reported.
    const QStringList unknown = parser.unknownOptionNames();
    if (!unknown.isEmpty()) {
        const QString& name = unknown.first();
        return u"unknown option "_s + (name.size() == 1 ? u"-"_s : u"--"_s) + name;
    }
    // Cuts the option out of Qt's sentence: in "Missing value after '--width'." the prefix takes
    // 21 of 30 characters and the ending 2, which leaves the 7 of "--width". If Qt words it
    // otherwise, as in a translation, the general case below applies.
    static const QString missingValue = u"Missing value after '"_s;
    const QString error = parser.errorText();
    if (error.startsWith(missingValue) && error.endsWith(u"'."_s))
        return error.mid(missingValue.size(), error.size() - missingValue.size() - 2) + u" needs a value"_s;
    QString message = error;
    // The message loses its full stop and opening capital to match the messages written here. The
    // emptiness test guards the access to the first character.
    if (message.endsWith(u'.'))
        message.chop(1);
    if (!message.isEmpty())
        message[0] = message[0].toLower();
    return message;
}

// The name must match in lower case; both spellings of colour are accepted, though the message
// offers one.
Model modelNamed(const QString& name)
{
    if (name == u"text")
        return Model::Text;
    if (name == u"colour" || name == u"color")
        return Model::Colour;
    throw UsageError{u"unknown model \"%1\" (text or colour)"_s.arg(name)};
}

Channel channelNamed(const QString& name)
{
    if (name == u"red") return Channel::Red;
    if (name == u"blue") return Channel::Blue;
    if (name == u"green") return Channel::Green;
    throw UsageError{u"unknown channel \"%1\" (red, blue or green)"_s.arg(name)};
}

// Unlike the model and channel names, the paper's name may be typed in any case: "A4" and "a4" are
// the same. The message quotes it as typed.
Paper paperNamed(const QString& name)
{
    const QString lower = name.toLower();
    if (lower == u"a4") return Paper::A4;
    if (lower == u"a3") return Paper::A3;
    if (lower == u"letter") return Paper::Letter;
    throw UsageError{u"unknown page \"%1\" (a4, a3 or letter)"_s.arg(name)};
}

QString readTextFile(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        throw UsageError{u"cannot read the text file \"%1\": %2"_s.arg(path, file.errorString())};
    // Bytes that are not valid UTF-8 do not make this fail; the decoder copes with them without an
    // error.
    return QString::fromUtf8(file.readAll());
}

QString pictureSuffixList()
{
    QStringList suffixes = pictureSuffixes();
    const QString last = suffixes.takeLast();
    return suffixes.join(u", ") + u" or "_s + last;
}

// Only the name's suffix counts here; the file need not exist and is not opened.
OutputKind pictureKindOf(const QString& path)
{
    const OutputFormat* format = pictureFormatOfFile(path);
    if (format == nullptr)
        throw UsageError{u"the picture \"%1\" must end in %2"_s.arg(path, pictureSuffixList())};
    return format->kind;
}

// Both limits are allowed values. toInt clears ok for empty text, for trailing letters as in "12a"
// and for numbers beyond int, so these end in the same message. The typed text is filled in last,
// so that a percent sign in it cannot be taken for a place still to fill.
int wholeNumber(const QString& option, const QString& text, int smallest, int largest)
{
    bool ok = false;
    const int number = text.toInt(&ok);
    if (!ok || number < smallest || number > largest)
        throw UsageError{u"%1 takes a whole number from %2 to %3, not \"%4\""_s
                             .arg(option).arg(smallest).arg(largest).arg(text)};
    return number;
}

QByteArray rampFrom(const QString& characters)
{
    if (characters.size() < 2 || characters.size() > 256)
        throw UsageError{u"--ramp takes 2 to 256 characters, darkest first"_s};
    // After this check every character is ASCII, so toLatin1 gives exactly one byte for each and
    // loses none. Repeated characters are allowed.
    for (const QChar character : characters) {
        if (character.unicode() < 0x20 || character.unicode() > 0x7e)
            throw UsageError{u"--ramp takes printable ASCII characters only (space to ~)"_s};
    }
    return characters.toLatin1();
}

double textAspectFrom(const QString& text)
{
    bool ok = false;
    const double aspect = text.toDouble(&ok);
    if (!ok || !(aspect > 0.0 && aspect <= 1.0))
        throw UsageError{u"--text-aspect takes a number above 0 and at most 1 (0.5 is typical), not \"%1\""_s.arg(text)};
    return aspect;
}

// Each --format given adds its comma-separated names, and a format named twice is kept once, at
// its first place: "pdf,txt" and then "txt" give pdf, txt. The order typed is the order in the
// result.
QList<OutputKind> formatsFrom(const QStringList& lists)
{
    QList<OutputKind> formats;
    for (const QString& list : lists) {
        for (const QString& name : list.split(u',')) {
            const OutputFormat* format = outputFormatNamed(name);
            if (format == nullptr)
                throw UsageError{u"unknown format \"%1\" (%2)"_s.arg(name, batchFormatNames(u"or"_s))};
            if (!formats.contains(format->kind))
                formats.append(format->kind);
        }
    }
    return formats;
}

// The one-photo options that name outputs: "-o, --txt, --html, --svg, --pdf and --ansi".
QString oneFileOptions()
{
    // The name test keeps -o from being listed again if several rows of the table share the option
    // "output".
    QStringList names;
    for (const OutputFormat& format : outputFormats()) {
        const QString name = format.option == "output"_L1 ? u"-o"_s : u"--"_s + format.option;
        if (!names.contains(name))
            names += name;
    }
    const QString last = names.takeLast();
    return names.join(u", ") + u" and "_s + last;
}

// Two outputs that name the same file would overwrite each other.
void checkDistinctFiles(const ConverterOptions& options)
{
    QStringList seen;
    int toStdout = 0;
    for (const QString& path : options.files) {
        if (path == u"-") {
            ++toStdout;
            continue;
        }
        // Paths are compared as cleaned absolute names, so "a.txt" and "./a.txt" count as one file
        // even before it exists. Symbolic links are not followed.
        const QString absolute = QDir::cleanPath(QFileInfo(path).absoluteFilePath());
        if (seen.contains(absolute))
            throw UsageError{u"two outputs name the same file \"%1\""_s.arg(path)};
        seen += absolute;
    }
    // Counted apart from the files, because two outputs on one stream would run into each other.
    if (toStdout > 1)
        throw UsageError{u"only one output can go to standard output"_s};
}

// Copies only what was given; an option that is not set leaves the default in ConverterOptions
// untouched. When a single-valued option is repeated, Qt's value returns the last one: --width=100
// --width=200 gives 200.
void readArt(const QCommandLineParser& parser, ConverterOptions& options)
{
    if (parser.isSet(u"model"_s))
        options.model = modelNamed(parser.value(u"model"_s));
    if (parser.isSet(u"channel"_s))
        options.channel = channelNamed(parser.value(u"channel"_s));
    if (parser.isSet(u"light"_s))
        options.light = wholeNumber(u"--light"_s, parser.value(u"light"_s), 0, kMostLight);
    // Checked before either is read, so that a conflict is reported without opening the file.
    if (parser.isSet(u"text"_s) && parser.isSet(u"text-file"_s))
        throw UsageError{u"give the text with --text or with --text-file, not both"_s};
    if (parser.isSet(u"text"_s))
        options.text = parser.value(u"text"_s);
    if (parser.isSet(u"text-file"_s))
        options.text = readTextFile(parser.value(u"text-file"_s));
    if (parser.isSet(u"ramp"_s))
        options.ramp = rampFrom(parser.value(u"ramp"_s));
    if (parser.isSet(u"text-aspect"_s))
        options.textAspect = textAspectFrom(parser.value(u"text-aspect"_s));
    options.exact = parser.isSet(u"exact"_s);
    if (parser.isSet(u"width"_s))
        options.width = wholeNumber(u"--width"_s, parser.value(u"width"_s), 1, kLargestWidth);
    if (parser.isSet(u"scale"_s))
        options.scale = wholeNumber(u"--scale"_s, parser.value(u"scale"_s), 1, kLargestScale);
    if (parser.isSet(u"page"_s))
        options.paper = paperNamed(parser.value(u"page"_s));
}

void readOutputs(const QCommandLineParser& parser, ConverterOptions& options)
{
    // The picture is stored under the kind its suffix stands for, which is how -o chooses the
    // format.
    if (parser.isSet(u"output"_s)) {
        const QString picture = parser.value(u"output"_s);
        options.files.insert(pictureKindOf(picture), picture);
    }
    for (const OutputFormat& format : outputFormats()) {
        if (format.option == "output"_L1 || !parser.isSet(QString(format.option)))
            continue;
        // An output that takes no file, such as --ansi, gets the name "-", which runJob writes to
        // standard output.
        options.files.insert(format.kind, format.takesFile ? parser.value(QString(format.option)) : u"-"_s);
    }
    if (parser.isSet(u"output-dir"_s)) {
        options.outputDir = parser.value(u"output-dir"_s);
        if (options.outputDir.isEmpty())
            throw UsageError{u"--output-dir needs a folder"_s};
    }
    // Uses values rather than value, so that every --format on the line counts and not just the
    // last.
    if (parser.isSet(u"format"_s))
        options.outputs = formatsFrom(parser.values(u"format"_s));
    if (parser.isSet(u"jobs"_s))
        options.jobs = wholeNumber(u"--jobs"_s, parser.value(u"jobs"_s), 1, kMostJobs);
    options.overwrite = parser.isSet(u"overwrite"_s);
}

void checkModel(const QCommandLineParser& parser, const ConverterOptions& options)
{
    if (options.model == Model::Colour) {
        if (options.wants(OutputKind::Text))
            throw UsageError{u"text rows (--txt, --format txt) are for the text model; the colour model makes "
                             u"pictures, HTML and ANSI"_s};
        // Asks the parser, not the options: the fields hold defaults, so their values cannot tell
        // whether the user typed the option. A typed --light is refused here even if it equals the
        // default.
        if (parser.isSet(u"channel"_s) || parser.isSet(u"light"_s))
            throw UsageError{u"--channel and --light are for the text model"_s};
        if (parser.isSet(u"ramp"_s))
            throw UsageError{u"--ramp is for the text model; the colour model writes your text"_s};
        if (parser.isSet(u"text-aspect"_s))
            throw UsageError{u"--text-aspect is for the text model's rows (--txt)"_s};
    } else {
        // Tests whether a text was given, not whether it has characters, so an empty --text "" is
        // refused as well.
        if (options.text)
            throw UsageError{u"--text and --text-file are for the colour model"_s};
        if (options.wants(OutputKind::Ansi))
            throw UsageError{u"--ansi is for the colour model; the text model's rows go to standard output with "
                             u"--txt -"_s};
    }
}

// Settles options.outputs for both ways of working. A batch takes its kinds from --format and must
// name no single files; one photo takes them from the files named, of which there must be at least
// one. Needs options.photos, options.files and the --format list already read.
void checkOutputs(const QCommandLineParser& parser, ConverterOptions& options)
{
    if (options.isBatch()) {
        if (!options.files.isEmpty())
            throw UsageError{u"%1 are for one photo; with --output-dir choose the outputs with --format (%2)"_s.arg(
                oneFileOptions(), batchFormatNames())};
        // A batch without --format writes JPEG pictures only.
        if (options.outputs.isEmpty())
            options.outputs = {OutputKind::Jpeg};
    } else {
        if (parser.isSet(u"format"_s))
            throw UsageError{u"--format is for --output-dir; -o takes the picture's format from its name"_s};
        if (options.files.isEmpty())
            throw UsageError{u"nothing to write: give -o FILE, --txt FILE, --html FILE, --svg FILE, --pdf FILE, "
                             u"--ansi, or --output-dir DIR for several photos"_s};
        if (options.photos.size() > 1)
            throw UsageError{u"%1 name one file: give one photo, or --output-dir DIR for several"_s.arg(oneFileOptions())};
        checkDistinctFiles(options);
        // The table's order is the order the files are written in.
        for (const OutputFormat& format : outputFormats())
            if (options.files.contains(format.kind))
                options.outputs.append(format.kind);
    }
    // Both branches have filled options.outputs by here, so what is wanted can now be held against
    // the model and the options that serve particular outputs.
    checkModel(parser, options);
    // These options would have no effect without the output they change, so they are refused
    // rather than silently ignored.
    if (parser.isSet(u"text-aspect"_s) && !options.wants(OutputKind::Text))
        throw UsageError{u"--text-aspect changes only the text rows: ask for them with --txt (or --format txt)"_s};
    if (parser.isSet(u"page"_s) && !options.wants(OutputKind::Pdf))
        throw UsageError{u"--page is for the PDF: ask for it with --pdf (or --format pdf)"_s};
    if (parser.isSet(u"scale"_s) && !options.wants(OutputKind::Jpeg) && !options.wants(OutputKind::Png)
        && !options.wants(OutputKind::Svg) && !options.wants(OutputKind::Pdf))
        throw UsageError{u"--scale changes the picture, the SVG and the PDF: ask for one of them"_s};
}

} // namespace

// Bad input is reported through the result's action and error, not by an exception. After a usage
// error the options may be half filled and are not meant for use.
ParsedArguments parseConverterArguments(const QStringList& arguments)
{
    ParsedArguments parsed;
    QCommandLineParser parser;
    addOptions(parser);
    try {
        // Qt's parser skips the first entry as the program's name, so one is put in front; the
        // arguments passed in must not already hold it. parse only reports a failure, where
        // process would end the program itself.
        if (!parser.parse(QStringList{u"quillmark-convert"_s} + arguments))
            throw UsageError{parserError(parser)};
        // Answered before any value is looked at, so --help works beside a bad --width or without
        // a photo. An unknown option still fails first, in parse.
        if (parser.isSet(u"help"_s)) {
            parsed.action = ParsedArguments::Action::ShowHelp;
            return parsed;
        }
        if (parser.isSet(u"version"_s)) {
            parsed.action = ParsedArguments::Action::ShowVersion;
            return parsed;
        }
        ConverterOptions& options = parsed.options;
        readArt(parser, options);
        readOutputs(parser, options);
        // Must come before checkOutputs, which counts the photos.
        options.photos = parser.positionalArguments();
        if (options.photos.isEmpty())
            throw UsageError{u"no photo given"_s};
        checkOutputs(parser, options);
    } catch (const UsageError& error) {
        parsed.action = ParsedArguments::Action::UsageError;
        parsed.error = error.message;
    }
    return parsed;
}

// Runs the same text through the preparation just to learn what is lost; nothing is changed and
// the warnings do not stop a conversion. The text model writes no user text, so it gets none.
QStringList textWarnings(const ConversionOptions& options)
{
    if (options.model != Model::Colour)
        return {};
    const TextPreparationReport prepared = prepareTextReporting(options.memoText());
    QStringList warnings;
    if (prepared.unrepresentable > 0)
        warnings += prepared.unrepresentable == 1
                        ? u"1 character of the text cannot be written in Latin-1 and is drawn as \"?\""_s
                        : u"%1 characters of the text cannot be written in Latin-1 and are drawn as \"?\""_s.arg(
                              prepared.unrepresentable);
    // Both warnings can be needed in principle, so this is tested apart from the count above.
    if (prepared.text.isEmpty())
        warnings += u"the text holds only line breaks, commas, full stops, apostrophes, double quotes and colons, "
                    u"which are all removed: every cell stays blank"_s;
    return warnings;
}

} // namespace quill
