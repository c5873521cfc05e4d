// libFuzzer target: bytes through the picture loader and on through both renderings.
// The first byte picks the file name's extension (and whether the loader may decode reduced, as
// the converter lets it); the rest is the file. Anything but a picture or the loader's exact
// message is a finding: another exception escapes and aborts, a wrong message traps.
#include "ColourTextRenderer.h"
#include "Error.h"
#include "LightPass.h"
#include "PictureLoader.h"
#include "TextOnlyRenderer.h"
#include "TextPreparation.h"

#include <QFile>
#include <QGuiApplication>
#include <QTemporaryDir>

#include <csignal>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <pthread.h>
#include <sanitizer/common_interface_defs.h>
#include <string>
#include <unistd.h>

namespace {

const char* const kExtensions[] = {"bmp", "jpg", "jpeg", "png", "gif", "tif", "tiff", "ico", "wmp", "wnp"};
constexpr int kExtensionCount = int(sizeof kExtensions / sizeof *kExtensions);

// Made once and never destroyed: Qt's own globals are gone by the time static destructors run.
QGuiApplication* application = nullptr;
QTemporaryDir* folder = nullptr;

// Removes the input files and their folder at exit, without Qt.
struct FolderCleanup {
    std::string path;
    ~FolderCleanup()
    {
        if (path.empty())
            return;
        for (const char* extension : kExtensions)
            ::unlink((path + "/input." + extension).c_str());
        ::rmdir(path.c_str());
    }
} cleanup;
QByteArray preparedText;

// Decoders complain about every damaged file; the fuzzer's own output is what matters.
void quiet(QtMsgType type, const QMessageLogContext&, const QString& message)
{
    if (type == QtFatalMsg) {
        std::fprintf(stderr, "%s\n", qPrintable(message));
        std::abort();
    }
}

// The loader decodes JPEG XR in a forked child, so that libjxr crashing or aborting on a damaged
// file ends only the child and the loader reports "Loading bitmap failed". libFuzzer's and the
// sanitizer's handlers would count such a contained crash as a finding and write an artifact from
// inside the child: there, a crash gets the default handling back, as in the program.
void defaultCrashHandlingInChild()
{
    for (const int signal : {SIGABRT, SIGSEGV, SIGBUS, SIGILL, SIGFPE})
        std::signal(signal, SIG_DFL);
    __sanitizer_set_death_callback(nullptr);
}

void check(bool condition, const char* what)
{
    if (!condition) {
        std::fprintf(stderr, "fuzz_loader: %s\n", what);
        __builtin_trap();
    }
}

void renderEverything(const QImage& picture)
{
    check(picture.format() == QImage::Format_ARGB32_Premultiplied, "the loaded picture is not premultiplied ARGB");
    check(picture.width() > 0 && picture.height() > 0, "the loaded picture is empty");
    check(picture.width() <= quill::kLargestPictureSide && picture.height() <= quill::kLargestPictureSide,
          "the loaded picture exceeds the largest side");
    QImage lit;
    quill::ApplyLight(picture, lit, 50);
    const quill::TextOnlyArt text = quill::renderTextOnly(lit);
    check(text.outcome == quill::RenderOutcome::Drawn, "the text-only rendering drew nothing");
    check(text.ArtText.size() == qsizetype(text.plan.rowCount) * (text.plan.columnCount + 2), "the text rows are inconsistent");
    const quill::ColourTextArt colour = quill::renderColourText(picture, preparedText);
    check(colour.outcome == quill::RenderOutcome::Drawn, "the colour rendering drew nothing");
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv)
{
    pthread_atfork(nullptr, nullptr, defaultCrashHandlingInChild);
    qputenv("QT_QPA_PLATFORM", "offscreen");
    qInstallMessageHandler(quiet);
    application = new QGuiApplication(*argc, *argv);
    folder = new QTemporaryDir;
    folder->setAutoRemove(false);
    cleanup.path = QFile::encodeName(folder->path()).toStdString();
    preparedText = quill::prepareText(quill::defaultPassage());
    // Fonts and their caches come up on first use; doing it here keeps them out of the leak
    // check that follows every input.
    QImage warmUp(3, 2, QImage::Format_ARGB32_Premultiplied);
    warmUp.fill(0xff808080u);
    renderEverything(warmUp);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 1)
        return 0;
    const int choice = data[0];
    const QString path = folder->filePath(QStringLiteral("input.%1").arg(QLatin1String(kExtensions[choice % kExtensionCount])));
    {
        QFile file(path);
        check(file.open(QIODevice::WriteOnly | QIODevice::Truncate), "cannot write the input file");
        file.write(reinterpret_cast<const char*>(data + 1), qint64(size - 1));
    }
    quill::LoadOptions options;
    if ((choice / kExtensionCount) % 2 == 1)
        options.reduceForTarget = quill::kSizeLimit;

    QImage picture;
    try {
        picture = quill::loadPicture(path, options);
    } catch (const quill::Error& error) {
        check(error.message() == quill::errors::loadingBitmapFailed(path).message(), qPrintable(error.message()));
        return 0;
    }
    renderEverything(picture);
    return 0;
}
