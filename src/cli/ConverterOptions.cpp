#include "ConverterOptions.h"

#include "ArtTextFile.h"
#include "OptionTable.h"
#include "OptionValues.h"
#include "TextPreparation.h"

#include <QCommandLineParser>
#include <QDir>
#include <QFileInfo>

#include <algorithm>
#include <cmath>

namespace quill {
namespace {

using namespace Qt::Literals::StringLiterals;

// A one-letter alias is the short option: -o, -j, -h.
QStringList parserNames(const CommandOption& option)
{
    if (option.alias.isEmpty())
        return {QString(option.name)};
    if (option.alias.size() == 1)
        return {QString(option.alias), QString(option.name)};
    return {QString(option.name), QString(option.alias)};
}

void addOptions(QCommandLineParser& parser)
{
    for (const CommandOption& option : commandOptions())
        parser.addOption(option.kind == OptionKind::Flag
                             ? QCommandLineOption(parserNames(option))
                             : QCommandLineOption(parserNames(option), {}, u"VALUE"_s)); // Qt's own help is not used
}

bool isSet(const QCommandLineParser& parser, QLatin1StringView name)
{
    return parser.isSet(QString(name));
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

} // namespace

bool madeBy(OutputModels models, Model model)
{
    return models == OutputModels::Both || (models == OutputModels::TextOnly) == (model == Model::Text);
}

void readGivenOption(const CommandOption& option, const QStringList& values, ConverterOptions& options)
{
    const QString last = values.isEmpty() ? QString() : values.last();
    if (option.flag != nullptr)
        options.*option.flag = true;
    if (option.number != nullptr)
        options.*option.number = wholeNumber(u"--"_s + option.name, last, option.smallest, option.largest);
    if (option.read == nullptr)
        return;
    if (option.kind == OptionKind::Flag)
        option.read(option, {}, options);
    else if (option.eachValue)
        for (const QString& value : values)
            option.read(option, value, options);
    else
        option.read(option, last, options);
}

namespace {

// Every option given, in the table's order.
void readOptions(const QCommandLineParser& parser, ConverterOptions& options)
{
    for (const CommandOption& option : commandOptions()) {
        if (!isSet(parser, option.name))
            continue;
        if (!option.excludes.isEmpty() && isSet(parser, option.excludes))
            throw UsageError{QString(option.excluded)};
        readGivenOption(option, parser.values(QString(option.name)), options);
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

// The one-photo options that name outputs: "-o, --txt, --html, --svg, --pdf and --ansi".
QString oneFileOptions()
{
    QStringList names;
    for (const CommandOption& option : commandOptions())
        if (!option.writes.isEmpty())
            names += optionName(option);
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


bool wantsAny(const ConverterOptions& options, OutputSet outputs)
{
    for (const OutputKind kind : options.outputs)
        if (outputs.holds(kind))
            return true;
    return false;
}

// The outputs and the options given must be for the model; each option must change an output
// asked for.
void checkRules(const QCommandLineParser& parser, const ConverterOptions& options)
{
    for (const OutputKind kind : options.outputs) {
        const OutputFormat& format = outputFormat(kind);
        if (!madeBy(format.models, options.model))
            throw UsageError{QString(format.otherModel)};
    }
    for (const CommandOption& option : commandOptions())
        if (isSet(parser, option.name) && !madeBy(option.models, options.model))
            throw UsageError{QString(option.otherModel)};
    for (const CommandOption& option : commandOptions()) {
        if (!isSet(parser, option.name))
            continue;
        if (!wantsAny(options, option.outputs) || (!option.needs.isEmpty() && !isSet(parser, option.needs)))
            throw UsageError{QString(option.unused)};
        if (option.check != nullptr)
            option.check(options);
    }
}

// The square a photo is reduced to before its cells are fitted: large enough that no cell of
// the fitted text is made of less than one pixel, unless --width says otherwise.
int workWidthForFit(const ConverterOptions& options)
{
    const QSize per = pixelsPerCell(options.symbols);
    const int across = options.textCells.width() * per.width();
    const int down = int(std::ceil(options.textCells.height() * per.width() / options.cellAspect));
    return std::clamp(std::max(across, down), kSizeLimit, kLargestWidth);
}

// What a run takes from its terminal unless the options say otherwise: the colours it can show,
// and for the art shown in it, the window's size.
void applyTerminal(const QCommandLineParser& parser, const TerminalSetting& terminal, ConverterOptions& options)
{
    if (!parser.isSet(u"colors"_s))
        options.colours = colourDepthFor(terminal.colours);
    if (options.terminalView) {
        if (!parser.isSet(u"size"_s)) {
            const QSize window = terminal.window.isEmpty() ? kUnknownWindow : terminal.window;
            options.textCells = QSize(window.width(), std::max(1, window.height() - 1)); // a row for the prompt
        }
        // The terminal view is not a desktop result: the text model's most faithful cells, but
        // the channel and light given.
        if (options.model == Model::Text && !parser.isSet(u"faithful"_s)) {
            const Channel channel = options.channel;
            const int light = options.light;
            readFaithful(*commandOption("faithful"_L1), {}, options);
            if (parser.isSet(u"channel"_s))
                options.channel = channel;
            if (parser.isSet(u"light"_s))
                options.light = light;
        }
    }
    if (options.fitsText() && !parser.isSet(u"width"_s))
        options.width = workWidthForFit(options);
}

void checkOutputs(const QCommandLineParser& parser, const TerminalSetting& terminal, ConverterOptions& options)
{
    if (options.isBatch()) {
        if (!options.files.isEmpty())
            throw UsageError{u"%1 are for one photo; with --output-dir choose the outputs with --format (%2)"_s.arg(
                oneFileOptions(), batchFormatNames())};
        if (options.outputs.isEmpty())
            options.outputs = {OutputKind::Jpeg};
    } else {
        if (parser.isSet(u"format"_s))
            throw UsageError{u"--format is for --output-dir; -o takes the picture's format from its name"_s};
        // No output named: the art in the terminal, or the text rows where standard output is not one.
        if (options.files.isEmpty()) {
            options.terminalView = terminal.isTerminal;
            options.files.insert(terminal.isTerminal ? OutputKind::Ansi : OutputKind::Text, u"-"_s);
        }
        if (options.photos.size() > 1)
            throw UsageError{u"%1 name one file: give one photo, or --output-dir DIR for several"_s.arg(oneFileOptions())};
        checkDistinctFiles(options);
        // The table's order is the order the files are written in.
        for (const OutputFormat& format : outputFormats())
            if (options.files.contains(format.kind))
                options.outputs.append(format.kind);
    }
    checkRules(parser, options);
    applyTerminal(parser, terminal, options);
}

} // namespace

ParsedArguments parseConverterArguments(const QStringList& arguments, const TerminalSetting& terminal)
{
    ParsedArguments parsed;
    QCommandLineParser parser;
    addOptions(parser);
    try {
        if (!parser.parse(QStringList{u"quillmark-convert"_s} + arguments))
            throw UsageError{parserError(parser)};
        if (parser.isSet(u"help"_s)) {
            parsed.action = ParsedArguments::Action::ShowHelp;
            return parsed;
        }
        if (parser.isSet(u"version"_s)) {
            parsed.action = ParsedArguments::Action::ShowVersion;
            return parsed;
        }
        ConverterOptions& options = parsed.options;
        readOptions(parser, options);
        options.photos = parser.positionalArguments();
        if (options.photos.isEmpty())
            throw UsageError{u"no photo given"_s};
        checkOutputs(parser, terminal, options);
        // A grid of --width cells writes no more of the colour model's text than this.
        if (options.text)
            options.text = artTextFor(*options.text, qsizetype(options.width) * options.width);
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
