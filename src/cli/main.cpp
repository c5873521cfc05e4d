// quillmark-convert: the headless converter.
#include "Conversion.h"
#include "ConverterOptions.h"
#include "NewFile.h"

#include <QCoreApplication>
#include <QFile>
#include <QGuiApplication>
#include <cstdio>
#include <memory>

namespace {

constexpr int kExitWritten = 0;
constexpr int kExitPhotoFailed = 1;
constexpr int kExitUsage = 2;

void printError(const QString& message)
{
    std::fprintf(stderr, "quillmark-convert: %s\n", qPrintable(message));
}

bool writeToStdout(const QByteArray& bytes)
{
    return std::fwrite(bytes.constData(), 1, size_t(bytes.size()), stdout) == size_t(bytes.size())
           && std::fflush(stdout) == 0;
}

void writeOutput(const QString& path, const QByteArray& bytes, bool overwrite)
{
    if (overwrite)
        quill::replaceFile(path, bytes);
    else
        quill::writeNewFile(path, bytes);
}

// Refuses before any work is done; the exclusive create at the end still guards against a race.
bool outputsAreFree(const quill::ConverterOptions& options)
{
    if (options.overwrite)
        return true;
    for (const QString& path : {options.outputPicture, options.outputText}) {
        if (!path.isEmpty() && path != u"-" && QFile::exists(path)) {
            printError(QStringLiteral("\"%1\" exists; not overwritten (--overwrite replaces it)").arg(path));
            return false;
        }
    }
    return true;
}

std::unique_ptr<QCoreApplication> makeApplication(int& argc, char** argv, bool needsFonts)
{
    if (!needsFonts)
        return std::make_unique<QCoreApplication>(argc, argv);
    // Drawing needs fonts, hence a GUI application; it must also run without a display.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    return std::make_unique<QGuiApplication>(argc, argv);
}

} // namespace

int main(int argc, char** argv)
{
    QStringList arguments;
    for (int i = 1; i < argc; ++i)
        arguments += QString::fromLocal8Bit(argv[i]);
    const quill::ParsedArguments parsed = quill::parseConverterArguments(arguments);
    switch (parsed.action) {
    case quill::ParsedArguments::Action::ShowHelp:
        std::fputs(qPrintable(quill::converterUsage()), stdout);
        return kExitWritten;
    case quill::ParsedArguments::Action::ShowVersion:
        std::printf("quillmark-convert %s\n", QUILLMARK_VERSION);
        return kExitWritten;
    case quill::ParsedArguments::Action::UsageError:
        printError(parsed.error);
        std::fputs("Try 'quillmark-convert --help'.\n", stderr);
        return kExitUsage;
    case quill::ParsedArguments::Action::Convert:
        break;
    }
    const quill::ConverterOptions& options = parsed.options;
    const auto application = makeApplication(argc, argv, options.wantsPicture());
    if (!outputsAreFree(options))
        return kExitPhotoFailed;

    const QString& photo = options.photos.first();
    try {
        const quill::ConvertedPhoto converted = quill::convertPhoto(photo, options);
        if (options.wantsPicture())
            writeOutput(options.outputPicture, converted.picture, options.overwrite);
        if (options.wantsText()) {
            if (options.outputText == u"-") {
                if (!writeToStdout(converted.text))
                    throw quill::Error(QStringLiteral("cannot write the text to standard output"));
            } else {
                writeOutput(options.outputText, converted.text, options.overwrite);
            }
        }
    } catch (const quill::Error& error) {
        printError(error.message());
        return kExitPhotoFailed;
    } catch (const std::bad_alloc&) {
        printError(QStringLiteral("%1: not enough memory").arg(photo));
        return kExitPhotoFailed;
    }
    return kExitWritten;
}
