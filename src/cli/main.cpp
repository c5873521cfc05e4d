// quillmark-convert: the headless converter.
#include "Batch.h"
#include "ConversionPlan.h"
#include "ConverterOptions.h"
#include "DecoderMessages.h"
#include "Error.h"
#include "FileNames.h"
#include "Folders.h"
#include "OutputRecords.h"
#include "PhotoList.h"
#include "DrawingModuleLoader.h"
#include "NewFile.h"
#include "TemporaryFiles.h"
#include "PrintedText.h"
#include "Progress.h"
#include "StandardInputPhoto.h"
#include "Terminal.h"
#include "WorkingMemory.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QThread>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <unistd.h>

namespace {

// Runs one converter command from its arguments to its exit status. main parses the arguments,
// swaps "-" for a copy of standard input, collects the photos and hands them to convertOne or
// convertBatch. The picture engine is fetched only when some photo needs it, and the application
// object exists before either function runs. Both functions build jobs, run them, and pass their
// status through finishReport, which can turn a success into a failure.
constexpr int kExitWritten = 0;
constexpr int kExitPhotoFailed = 1;
constexpr int kExitUsage = 2;

// Qt's lines go to stderr as Qt would print them, except its decoders' reports on damaged photos
// (for those the converter's own line says what matters) and the runtime folder's note.
void printQtMessage(QtMsgType type, const QMessageLogContext& context, const QString& message)
{
    // A fatal message is printed even when it matches a filter, because the process aborts right
    // after it.
    if (type != QtFatalMsg && (quill::isDecoderMessage(context, message) || quill::isRuntimeFolderNotice(message)))
        return;
    std::fprintf(stderr, "%s\n", qPrintable(qFormatLogMessage(type, context, message)));
    if (type == QtFatalMsg)
        std::abort();
}

void printError(const QString& message)
{
    // Messages can quote file names, and a file name may hold control characters, so the text is
    // escaped before it reaches the terminal.
    std::fprintf(stderr, "quillmark-convert: %s\n", qPrintable(quill::withControlsEscaped(message)));
}

int usageError(const QString& message)
{
    printError(message);
    std::fputs("Try 'quillmark-convert --help'.\n", stderr);
    return kExitUsage;
}

// True when some photo needs the picture engine (see convertsWithoutDrawing).
bool needsPictureEngine(const QStringList& photos, const quill::ConverterOptions& options)
{
    // One photo is enough to need the engine for the whole run: for a.jpg and b.png with text
    // output, b.png is no JPEG, so the answer is true.
    for (const QString& photo : photos)
        if (!quill::convertsWithoutDrawing(photo, options))
            return true;
    return false;
}

// Drawing needs fonts, hence a GUI application, which only the picture engine can make.
std::unique_ptr<QCoreApplication> makeApplication(int& argc, char** argv, quill::PictureEngine* engine,
                                                  bool needsFonts)
{
    // An engine alone does not call for a GUI application: text from a PNG goes through the engine
    // but needs no fonts, so the plain application serves.
    if (engine != nullptr && needsFonts)
        return engine->makeGuiApplication(argc, argv);
    return std::make_unique<QCoreApplication>(argc, argv);
}

// The named files of a one-photo conversion, in the order they are written.
quill::Job singleJob(const QString& photo, const quill::ConverterOptions& options)
{
    quill::Job job{photo, {}, {}};
    for (const quill::OutputKind kind : options.outputs)
        job.outputs.append({kind, options.files.value(kind)});
    return job;
}

// --report's account, when asked for.
std::unique_ptr<quill::Report> openReport(const quill::ConverterOptions& options)
{
    // Null stands for "no report"; convertOne tests for it before adding a result, and
    // finishReport accepts it.
    return options.report.isEmpty() ? nullptr : std::make_unique<quill::Report>(options.report);
}

// Ends the report; a report that could not be written fails the run.
int finishReport(quill::Report* report, int status)
{
    // Without a report the status passes through unchanged. With one, a failing finish() replaces
    // it, so a run that wrote every photo and came in with 0 still returns 1.
    if (report == nullptr)
        return status;
    try {
        report->finish();
    } catch (const quill::Error& error) {
        printError(error.message());
        return kExitPhotoFailed;
    }
    return status;
}

// Ends the record of outputs; one that could not be written fails the run.
int finishRecords(quill::OutputRecords* records, int status)
{
    if (records == nullptr)
        return status;
    try {
        records->finish();
    } catch (const quill::Error& error) {
        printError(error.message());
        return kExitPhotoFailed;
    }
    return status;
}

// The same file, or the same name for one still to be made.
bool sameFile(const QString& a, const QString& b)
{
    const QFileInfo first(a);
    const QFileInfo second(b);
    if (first.exists() && second.exists())
        return first.canonicalFilePath() == second.canonicalFilePath();
    return QDir::cleanPath(first.absoluteFilePath()) == QDir::cleanPath(second.absoluteFilePath());
}

// The report may be neither a photo, which it would spoil, nor an output, which would write over
// it: why not, or nothing.
QString reportClash(const QString& report, const QStringList& photos, const std::vector<quill::Job>& jobs)
{
    if (report.isEmpty() || report == u"-")
        return {};
    for (const QString& photo : photos)
        if (sameFile(report, photo))
            return QStringLiteral("the report \"%1\" is one of the photos").arg(report);
    for (const quill::Job& job : jobs)
        for (const auto& output : job.outputs)
            if (output.second != u"-" && sameFile(report, output.second))
                return QStringLiteral("the report \"%1\" is also an output").arg(report);
    return {};
}

// One photo's outputs are recorded beside them only when a resume is asked for.
int convertOne(const QString& photo, const quill::ConverterOptions& options, bool fromStandardInput)
{
    const quill::Job job = singleJob(photo, options);
    if (const QString clash = reportClash(options.report, {photo}, {job}); !clash.isEmpty())
        return usageError(clash);
    const auto report = openReport(options);
    const auto records = options.skipExisting ? std::make_unique<quill::OutputRecords>() : nullptr;
    quill::Job recorded = job;
    recorded.fromStandardInput = fromStandardInput;
    const quill::JobResult result = quill::runJob(recorded, options, quill::photoFiles({photo}), nullptr, records.get());
    if (report)
        report->add(photo, result);
    int status = kExitWritten;
    if (!result.converted && !result.skipped) {
        printError(result.error);
        status = kExitPhotoFailed;
    }
    return finishReport(report.get(), finishRecords(records.get(), status));
}

// A batch's outputs are always recorded in its output folder, so that a later run can resume it.
int convertBatch(const std::vector<quill::FoundPhoto>& photos, const quill::ConverterOptions& options,
                 const QString& standardInputCopy)
{
    std::vector<quill::Job> jobs;
    QStringList paths;
    for (const quill::BatchItem& item : quill::nameOutputs(photos, options.outputDir)) {
        quill::Job job{item.photo, {}, item.clash, options.outputDir, item.photo == standardInputCopy};
        for (const quill::OutputKind kind : options.outputs)
            job.outputs.append({kind, quill::outputPath(item.outputBase, kind)});
        jobs.push_back(job);
        paths += item.photo;
    }
    if (const QString clash = reportClash(options.report, paths, jobs); !clash.isEmpty())
        return usageError(clash);
    try {
        quill::makeFolders(options.outputDir);
    } catch (const quill::Error& error) {
        printError(error.message()); // names the folder that could not be made, and why
        return kExitPhotoFailed;
    }

    const auto report = openReport(options);
    quill::OutputRecords records(!options.overwrite);
    quill::Progress progress(stderr, isatty(fileno(stderr)) == 1, int(jobs.size()));
    progress.captureQtMessages();
    const int workers = options.jobs > 0 ? options.jobs : QThread::idealThreadCount();
    quill::runJobs(jobs, options, quill::photoFiles(paths), workers, progress, report.get(), &records);
    progress.finish();
    return finishReport(report.get(), finishRecords(&records, progress.failures() == 0 ? kExitWritten : kExitPhotoFailed));
}

} // namespace

int main(int argc, char** argv)
{
    qInstallMessageHandler(printQtMessage);
    // An interrupted run leaves no temporary file of its writes, nor the copy of standard input.
    quill::removeTemporariesOnSignals();
    quill::keepFreedMemoryForReuse();
    QStringList arguments;
    for (int i = 1; i < argc; ++i)
        arguments += quill::fileNameFromBytes(argv[i]); // names that are not UTF-8 keep their bytes
    const quill::TerminalSetting terminal = quill::currentTerminal();
    const quill::ParsedArguments parsed = quill::parseConverterArguments(arguments, terminal);
    switch (parsed.action) {
    case quill::ParsedArguments::Action::ShowHelp:
        std::fputs(qPrintable(quill::converterUsage()), stdout);
        return kExitWritten;
    case quill::ParsedArguments::Action::ShowVersion:
        std::printf("quillmark-convert %s\n", QUILLMARK_VERSION);
        return kExitWritten;
    case quill::ParsedArguments::Action::UsageError:
        return usageError(parsed.error);
    case quill::ParsedArguments::Action::Convert:
        break;
    }
    const quill::ConverterOptions& options = parsed.options;
    if (terminal.isTerminal && options.wants(quill::OutputKind::Ansi))
        quill::resetColoursOnSignals();
    // "-" is the photo on standard input, copied once into a private file named after its format.
    std::unique_ptr<quill::StandardInputPhoto> standardInput;
    QStringList photoArguments = options.photos;
    if (photoArguments.contains(QStringLiteral("-"))) {
        try {
            standardInput = std::make_unique<quill::StandardInputPhoto>(stdin);
        } catch (const quill::Error& error) {
            printError(error.message());
            return kExitPhotoFailed;
        }
        for (QString& photo : photoArguments)
            if (photo == u"-")
                photo = standardInput->path();
    }
    quill::PhotoList list = quill::collectPhotos(photoArguments, options.recursive);
    if (!list.error.isEmpty())
        return usageError(list.error);
    if (!options.isBatch() && !list.folders.isEmpty())
        return usageError(QStringLiteral("\"%1\" is a folder: give --output-dir DIR for its photos").arg(list.folders.first()));

    for (const QString& note : list.skipped + list.leftOut)
        printError(note);
    // The photo on standard input is named as its copy is, stdin.EXT, wherever the copy lies.
    if (standardInput)
        for (quill::FoundPhoto& photo : list.found)
            if (photo.path == standardInput->path())
                photo.name = QFileInfo(photo.path).fileName();
    for (const QString& warning : quill::textWarnings(options))
        printError(QStringLiteral("warning: ") + warning);

    const QString copy = standardInput ? standardInput->path() : QString();
    try {
        // The picture engine is loaded and loading set up once, here, before any worker starts; a
        // batch registers the fonts while its workers start.
        quill::PictureEngine* engine = needsPictureEngine(list.photos(), options) ? &quill::pictureEngine() : nullptr;
        const auto application = makeApplication(argc, argv, engine, options.needsFonts());
        if (engine != nullptr) {
            engine->prepareLoading();
            if (options.needsFonts() && !options.isBatch())
                engine->registerBundledFonts();
        }
        return options.isBatch() ? convertBatch(list.found, options, copy)
                                 : convertOne(list.found.front().path, options, list.found.front().path == copy);
    } catch (const quill::Error& error) {
        printError(error.message());
    } catch (const std::exception& error) {
        printError(QString::fromLocal8Bit(error.what()));
    }
    return kExitPhotoFailed;
}
