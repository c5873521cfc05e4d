#include "ConverterOptions.h"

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

QString readTextFile(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        throw UsageError{QStringLiteral("cannot read the text file \"%1\": %2").arg(path, file.errorString())};
    return QString::fromUtf8(file.readAll());
}

void checkPictureName(const QString& path)
{
    const QString suffix = QFileInfo(path).suffix().toLower();
    if (suffix != u"jpg" && suffix != u"jpeg" && suffix != u"png")
        throw UsageError{QStringLiteral("the picture \"%1\" must end in .jpg, .jpeg or .png").arg(path)};
}

ConverterOptions parse(const QStringList& arguments, ParsedArguments::Action& action)
{
    ConverterOptions options;
    bool channelGiven = false, lightGiven = false;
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
            channelGiven = true;
        } else if (argument == u"--light") {
            const QString text = value();
            bool ok = false;
            const int light = text.toInt(&ok);
            if (!ok || light < 0 || light > 100)
                throw UsageError{QStringLiteral("--light takes a whole number from 0 to 100, not \"%1\"").arg(text)};
            options.light = light;
            lightGiven = true;
        } else if (argument == u"--text") {
            options.text = value();
        } else if (argument == u"--text-file") {
            options.text = readTextFile(value());
        } else if (argument == u"-o" || argument == u"--output") {
            options.outputPicture = value();
            checkPictureName(options.outputPicture);
        } else if (argument == u"--txt") {
            options.outputText = value();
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
    if (options.model == Model::Colour) {
        if (options.wantsText())
            throw UsageError{QStringLiteral("--txt is for the text model; the colour model makes a picture only")};
        if (channelGiven || lightGiven)
            throw UsageError{QStringLiteral("--channel and --light are for the text model")};
    } else if (options.text) {
        throw UsageError{QStringLiteral("--text and --text-file are for the colour model")};
    }
    if (!options.wantsPicture() && !options.wantsText())
        throw UsageError{QStringLiteral("nothing to write: give -o FILE and/or --txt FILE")};
    if (options.photos.size() > 1)
        throw UsageError{QStringLiteral("-o and --txt name one file: give one photo")};
    return options;
}

} // namespace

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
        "Turns a photo into text art, as the Quillmark desktop program does.\n"
        "\n"
        "  --model text|colour        text: ramp characters, black on white (default)\n"
        "                             colour: your text in the photo's colours\n"
        "  --channel red|blue|green   text model: the channel that picks the characters (red)\n"
        "  --light N                  text model: light added to the photo, 0..100 (50)\n"
        "  --text TEXT                colour model: the text to write with (default passage)\n"
        "  --text-file FILE           colour model: the same, read from a UTF-8 file\n"
        "  -o, --output FILE          the result picture: .jpg/.jpeg writes JPEG, .png writes PNG\n"
        "  --txt FILE                 text model: the rows of characters, CR LF after each; - is stdout\n"
        "  --overwrite                replace existing output files (they are refused otherwise)\n"
        "  -h, --help                 this text\n"
        "  --version                  the version\n"
        "\n"
        "Photos: .bmp .jpg .jpeg .png .gif .tif .tiff .ico .wmp, chosen by the extension.\n"
        "Exit status: 0 all written, 1 a photo failed, 2 a usage error.\n");
}

} // namespace quill
