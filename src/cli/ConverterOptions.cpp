#include "ConverterOptions.h"

#include "PrintOptions.h"
#include "TextPreparation.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace quill {
namespace {

struct UsageError {
    QString message;
};

std::optional<Channel> channelNamed(const QString& name)
{
    if (name == u"red") return Channel::Red;
    if (name == u"blue") return Channel::Blue;
    if (name == u"green") return Channel::Green;
    return std::nullopt;
}

std::optional<OutputKind> formatNamed(const QString& name)
{
    if (name == u"jpg" || name == u"jpeg") return OutputKind::Jpeg;
    if (name == u"png") return OutputKind::Png;
    if (name == u"txt") return OutputKind::Text;
    if (name == u"html") return OutputKind::Html;
    if (name == u"svg") return OutputKind::Svg;
    if (name == u"pdf") return OutputKind::Pdf;
    return std::nullopt;
}

QString pictureSuffix(const QString& path)
{
    return QFileInfo(path).suffix().toLower();
}

QString readTextFile(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        throw UsageError{QStringLiteral("cannot read the text file \"%1\": %2").arg(path, file.errorString())};
    return QString::fromUtf8(file.readAll());
}

void checkPictureName(const QString& path)
{
    const QString suffix = pictureSuffix(path);
    if (suffix != u"jpg" && suffix != u"jpeg" && suffix != u"png")
        throw UsageError{QStringLiteral("the picture \"%1\" must end in .jpg, .jpeg or .png").arg(path)};
}

int wholeNumber(const QString& option, const QString& text, int smallest, int largest)
{
    bool ok = false;
    const int number = text.toInt(&ok);
    if (!ok || number < smallest || number > largest)
        throw UsageError{QStringLiteral("%1 takes a whole number from %2 to %3, not \"%4\"")
                             .arg(option).arg(smallest).arg(largest).arg(text)};
    return number;
}

QByteArray rampFrom(const QString& characters)
{
    if (characters.size() < 2 || characters.size() > 256)
        throw UsageError{QStringLiteral("--ramp takes 2 to 256 characters, darkest first")};
    for (const QChar character : characters) {
        if (character.unicode() < 0x20 || character.unicode() > 0x7e)
            throw UsageError{QStringLiteral("--ramp takes printable ASCII characters only (space to ~)")};
    }
    return characters.toLatin1();
}

double textAspectFrom(const QString& text)
{
    bool ok = false;
    const double aspect = text.toDouble(&ok);
    if (!ok || !(aspect > 0.0 && aspect <= 1.0))
        throw UsageError{QStringLiteral("--text-aspect takes a number above 0 and at most 1 (0.5 is typical), not \"%1\"")
                             .arg(text)};
    return aspect;
}

void addFormats(QList<OutputKind>& formats, const QString& list)
{
    for (const QString& name : list.split(u',')) {
        const std::optional<OutputKind> kind = formatNamed(name.trimmed().toLower());
        if (!kind)
            throw UsageError{QStringLiteral("unknown format \"%1\" (jpg, png, txt, html, svg or pdf)").arg(name)};
        if (!formats.contains(*kind))
            formats.append(*kind);
    }
}

// Two outputs that name the same file would overwrite each other.
void checkDistinctFiles(const ConverterOptions& options)
{
    QStringList seen;
    int toStdout = 0;
    for (const QString& path :
         {options.outputPicture, options.outputText, options.outputHtml, options.outputSvg, options.outputPdf}) {
        if (path.isEmpty())
            continue;
        if (path == u"-") {
            ++toStdout;
            continue;
        }
        const QString absolute = QDir::cleanPath(QFileInfo(path).absoluteFilePath());
        if (seen.contains(absolute))
            throw UsageError{QStringLiteral("two outputs name the same file \"%1\"").arg(path)};
        seen += absolute;
    }
    if (toStdout + (options.ansi ? 1 : 0) > 1)
        throw UsageError{QStringLiteral("only one output can go to standard output")};
}

struct Given {
    bool channel = false, light = false, ramp = false, textAspect = false, format = false, jobs = false;
    bool text = false, textFile = false;
    bool scale = false, page = false;
};

void checkModel(const ConverterOptions& options, const Given& given)
{
    if (options.model == Model::Colour) {
        if (!options.outputText.isEmpty() || options.formats.contains(OutputKind::Text))
            throw UsageError{QStringLiteral("text rows (--txt, --format txt) are for the text model; the colour "
                                            "model makes pictures, HTML and ANSI")};
        if (given.channel || given.light)
            throw UsageError{QStringLiteral("--channel and --light are for the text model")};
        if (given.ramp)
            throw UsageError{QStringLiteral("--ramp is for the text model; the colour model writes your text")};
        if (given.textAspect)
            throw UsageError{QStringLiteral("--text-aspect is for the text model's rows (--txt)")};
    } else {
        if (options.text)
            throw UsageError{QStringLiteral("--text and --text-file are for the colour model")};
        if (options.ansi)
            throw UsageError{QStringLiteral("--ansi is for the colour model; the text model's rows go to standard output with --txt -")};
    }
}

void checkOutputs(ConverterOptions& options, const Given& given)
{
    const bool namesFiles = !options.outputPicture.isEmpty() || !options.outputText.isEmpty()
                            || !options.outputHtml.isEmpty() || !options.outputSvg.isEmpty()
                            || !options.outputPdf.isEmpty() || options.ansi;
    if (options.isBatch()) {
        if (namesFiles)
            throw UsageError{QStringLiteral("-o, --txt, --html, --svg, --pdf and --ansi are for one photo; with "
                                            "--output-dir choose the outputs with --format (jpg, png, txt, html, "
                                            "svg, pdf)")};
        if (options.formats.isEmpty())
            options.formats = {OutputKind::Jpeg};
    } else {
        if (given.format)
            throw UsageError{QStringLiteral("--format is for --output-dir; -o takes the picture's format from its name")};
        if (!namesFiles)
            throw UsageError{QStringLiteral("nothing to write: give -o FILE, --txt FILE, --html FILE, --svg FILE, "
                                            "--pdf FILE, --ansi, or --output-dir DIR for several photos")};
        if (options.photos.size() > 1)
            throw UsageError{QStringLiteral("-o, --txt, --html, --svg, --pdf and --ansi name one file: give one "
                                            "photo, or --output-dir DIR for several")};
        checkDistinctFiles(options);
    }
    if (given.textAspect && !options.wants(OutputKind::Text))
        throw UsageError{QStringLiteral("--text-aspect changes only the text rows: ask for them with --txt "
                                        "(or --format txt)")};
    if (given.page && !options.wants(OutputKind::Pdf))
        throw UsageError{QStringLiteral("--page is for the PDF: ask for it with --pdf (or --format pdf)")};
    if (given.scale && !options.wants(OutputKind::Jpeg) && !options.wants(OutputKind::Png)
        && !options.wants(OutputKind::Svg) && !options.wants(OutputKind::Pdf))
        throw UsageError{QStringLiteral("--scale changes the picture, the SVG and the PDF: ask for one of them")};
}

ConverterOptions parse(const QStringList& arguments, ParsedArguments::Action& action)
{
    ConverterOptions options;
    Given given;
    for (qsizetype i = 0; i < arguments.size(); ++i) {
        const QString& argument = arguments[i];
        const auto value = [&]() -> QString {
            if (i + 1 >= arguments.size())
                throw UsageError{QStringLiteral("%1 needs a value").arg(argument)};
            return arguments[++i];
        };
        if (argument == u"-h" || argument == u"--help") {
            action = ParsedArguments::Action::ShowHelp;
        } else if (argument == u"--version") {
            action = ParsedArguments::Action::ShowVersion;
        } else if (argument == u"--model") {
            const QString model = value();
            if (model == u"text")
                options.model = Model::Text;
            else if (model == u"colour" || model == u"color")
                options.model = Model::Colour;
            else
                throw UsageError{QStringLiteral("unknown model \"%1\" (text or colour)").arg(model)};
        } else if (argument == u"--channel") {
            const QString name = value();
            const std::optional<Channel> channel = channelNamed(name);
            if (!channel)
                throw UsageError{QStringLiteral("unknown channel \"%1\" (red, blue or green)").arg(name)};
            options.channel = *channel;
            given.channel = true;
        } else if (argument == u"--light") {
            options.light = wholeNumber(argument, value(), 0, 100);
            given.light = true;
        } else if (argument == u"--text" || argument == u"--text-file") {
            const bool file = argument == u"--text-file";
            if (file ? given.text : given.textFile)
                throw UsageError{QStringLiteral("give the text with --text or with --text-file, not both")};
            options.text = file ? readTextFile(value()) : value();
            (file ? given.textFile : given.text) = true;
        } else if (argument == u"--ramp") {
            options.ramp = rampFrom(value());
            given.ramp = true;
        } else if (argument == u"--text-aspect") {
            options.textAspect = textAspectFrom(value());
            given.textAspect = true;
        } else if (argument == u"--exact") {
            options.exact = true;
        } else if (argument == u"--width") {
            options.width = wholeNumber(argument, value(), 1, kLargestWidth);
        } else if (argument == u"--scale") {
            options.scale = wholeNumber(argument, value(), 1, kLargestScale);
            given.scale = true;
        } else if (argument == u"--page") {
            const QString name = value();
            const std::optional<QSizeF> sheet = paperNamed(name);
            if (!sheet)
                throw UsageError{QStringLiteral("unknown page \"%1\" (a4, a3 or letter)").arg(name)};
            options.paper.millimetres = *sheet;
            given.page = true;
        } else if (argument == u"-o" || argument == u"--output") {
            options.outputPicture = value();
            checkPictureName(options.outputPicture);
        } else if (argument == u"--txt") {
            options.outputText = value();
        } else if (argument == u"--html") {
            options.outputHtml = value();
        } else if (argument == u"--svg") {
            options.outputSvg = value();
        } else if (argument == u"--pdf") {
            options.outputPdf = value();
        } else if (argument == u"--ansi") {
            options.ansi = true;
        } else if (argument == u"--output-dir") {
            options.outputDir = value();
            if (options.outputDir.isEmpty())
                throw UsageError{QStringLiteral("--output-dir needs a folder")};
        } else if (argument == u"--format") {
            addFormats(options.formats, value());
            given.format = true;
        } else if (argument == u"--jobs" || argument == u"-j") {
            options.jobs = wholeNumber(argument, value(), 1, kMostJobs);
        } else if (argument == u"--overwrite") {
            options.overwrite = true;
        } else if (argument == u"--") {
            options.photos += arguments.mid(i + 1);
            break;
        } else if (argument.startsWith(u'-') && argument != u"-") {
            throw UsageError{QStringLiteral("unknown option %1").arg(argument)};
        } else {
            options.photos += argument;
        }
    }
    if (action != ParsedArguments::Action::Convert)
        return options;

    if (options.photos.isEmpty())
        throw UsageError{QStringLiteral("no photo given")};
    checkModel(options, given);
    checkOutputs(options, given);
    return options;
}

} // namespace

QString ConverterOptions::memoText() const
{
    // The memo upper-cases what the user types; the converter does the same to the given text.
    const QString memo = text ? text->toUpper() : defaultPassage();
    return memo.isEmpty() ? QString::fromLatin1(kColourTextModel.emptyMemoText) : memo;
}

QStringList textWarnings(const ConverterOptions& options)
{
    if (options.model != Model::Colour)
        return {};
    const TextPreparationReport prepared = prepareTextReporting(options.memoText());
    QStringList warnings;
    if (prepared.unrepresentable > 0)
        warnings += prepared.unrepresentable == 1
                        ? QStringLiteral("1 character of the text cannot be written in Latin-1 and is drawn as \"?\"")
                        : QStringLiteral("%1 characters of the text cannot be written in Latin-1 and are drawn as \"?\"")
                              .arg(prepared.unrepresentable);
    if (prepared.text.isEmpty())
        warnings += QStringLiteral("the text holds only line breaks, commas, full stops, apostrophes, double quotes "
                                   "and colons, which are all removed: every cell stays blank");
    return warnings;
}

bool ConverterOptions::wants(OutputKind kind) const
{
    if (isBatch())
        return formats.contains(kind);
    switch (kind) {
    case OutputKind::Jpeg: {
        const QString suffix = pictureSuffix(outputPicture);
        return !outputPicture.isEmpty() && (suffix == u"jpg" || suffix == u"jpeg");
    }
    case OutputKind::Png: return !outputPicture.isEmpty() && pictureSuffix(outputPicture) == u"png";
    case OutputKind::Text: return !outputText.isEmpty();
    case OutputKind::Html: return !outputHtml.isEmpty();
    case OutputKind::Ansi: return ansi;
    case OutputKind::Svg: return !outputSvg.isEmpty();
    case OutputKind::Pdf: return !outputPdf.isEmpty();
    }
    return false;
}

ParsedArguments parseConverterArguments(const QStringList& arguments)
{
    ParsedArguments parsed;
    try {
        parsed.options = parse(arguments, parsed.action);
    } catch (const UsageError& error) {
        parsed.action = ParsedArguments::Action::UsageError;
        parsed.error = error.message;
    }
    return parsed;
}

QString converterUsage()
{
    return QStringLiteral(
        "Usage: quillmark-convert [options] PHOTO\n"
        "       quillmark-convert [options] --output-dir DIR PHOTO|FOLDER...\n"
        "Turns photos into text art, as the Quillmark desktop program does.\n"
        "\n"
        "  --model text|colour        text: ramp characters, black on white (default)\n"
        "                             colour: your text in the photo's colours\n"
        "  --channel red|blue|green   text model: the channel that picks the characters (red)\n"
        "  --light N                  text model: light added to the photo, 0..100 (%1)\n"
        "  --text TEXT                colour model: the text to write with (default passage)\n"
        "  --text-file FILE           colour model: the same, read from a UTF-8 file\n"
        "\n"
        "One photo:\n"
        "  -o, --output FILE          the result picture: .jpg/.jpeg writes JPEG, .png writes PNG\n"
        "  --txt FILE                 text model: the rows of characters, CR LF after each; - is stdout\n"
        "  --html FILE                a web page of the characters (colour model: in their colours);\n"
        "                             - is stdout\n"
        "  --ansi                     colour model: the art in 24-bit colour on standard output\n"
        "  --svg FILE                 the picture as SVG: every character as text in its colour,\n"
        "                             one text element per row; - is stdout\n"
        "  --pdf FILE                 the picture as a one-page PDF, its text selectable and\n"
        "                             searchable, the font embedded; - is stdout\n"
        "\n"
        "Several photos or folders (a folder's photos are its files with a photo extension):\n"
        "  --output-dir DIR           write each photo's results into DIR, named after the photo\n"
        "  --format LIST              what to write, comma-separated: jpg, png, txt, html, svg, pdf\n"
        "                             (jpg)\n"
        "  -j, --jobs N               photos converted at once (one per core)\n"
        "\n"
        "Changing the art (each off by default):\n"
        "  --ramp CHARS               text model: your own ramp, darkest first, spread evenly over\n"
        "                             the values 0..255 (2 to 256 printable ASCII characters)\n"
        "  --text-aspect R            text model: keep rows x R of the text rows, so that the text\n"
        "                             keeps the photo's proportions in an editor (0.5 is typical);\n"
        "                             the picture and the web page are not changed\n"
        "  --width N                  reduce photos to fit N x N instead of 333 x 333 (1..1000);\n"
        "                             smaller photos are not enlarged\n"
        "\n"
        "Fidelity:\n"
        "  --exact                    decode each photo in full and light it whole, as the desktop\n"
        "                             program does: its pictures and text byte for byte (slower on\n"
        "                             large JPEGs; by default a JPEG is decoded at a reduced scale)\n"
        "\n"
        "Size of the pictures and the page (off by default):\n"
        "  --scale N                  every cell N times larger (1..8): the characters drawn anew at\n"
        "                             N times the font size, the logo's pixels N x N each; the SVG\n"
        "                             and the art-sized PDF page become N times as large\n"
        "  --page a4|a3|letter        the PDF on this paper, turned to the art, which is fitted\n"
        "                             inside 10 mm margins and centred (default: the art's size)\n"
        "\n"
        "  --overwrite                replace existing output files (they are refused otherwise);\n"
        "                             a photo given as input is never replaced\n"
        "  -h, --help                 this text\n"
        "  --version                  the version\n"
        "\n"
        "Photos: .bmp .jpg .jpeg .png .gif .tif .tiff .ico .wmp, chosen by the extension.\n"
        "Exit status: 0 all written, 1 a photo failed, 2 a usage error.\n")
        .arg(kTextOnlyModel.openingLight);
}

} // namespace quill
