#pragma once

// What both fuzz targets share: the first byte of an input picks the file name's extension (and
// whether the loader may decode reduced, as the converter lets it); the rest is the file, written
// to a folder in memory and loaded from there. Anything but a picture that keeps the loader's
// promises or the loader's exact message is a finding: another exception escapes and aborts, a
// wrong message or picture traps.
#include "Error.h"
#include "GridPlan.h"
#include "PictureLoader.h"

#include <QFile>
#include <QGuiApplication>
#include <QTemporaryDir>

#include <csignal>
#include <malloc.h>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <pthread.h>
#include <sanitizer/common_interface_defs.h>
#include <string>
#include <unistd.h>

namespace fuzzing {

inline const char* const kExtensions[] = {"bmp", "jpg", "jpeg", "png", "gif", "tif", "tiff", "ico", "wmp", "wnp"};
inline constexpr int kExtensionCount = int(sizeof kExtensions / sizeof *kExtensions);

inline void check(bool condition, const char* what)
{
    if (!condition) {
        std::fprintf(stderr, "fuzz: %s\n", what);
        __builtin_trap();
    }
}

// Decoders complain about every damaged file; the fuzzer's own output is what matters.
inline void quiet(QtMsgType type, const QMessageLogContext&, const QString& message)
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
inline void defaultCrashHandlingInChild()
{
    for (const int signal : {SIGABRT, SIGSEGV, SIGBUS, SIGILL, SIGFPE})
        std::signal(signal, SIG_DFL);
    __sanitizer_set_death_callback(nullptr);
}

// The process-wide set-up, once; never torn down (Qt's own globals are gone by the time static
// destructors run). The input files live in a folder in memory.
class Harness {
public:
    Harness(int* argc, char*** argv)
    {
        pthread_atfork(nullptr, nullptr, defaultCrashHandlingInChild);
        // Large pictures go straight back to the system when freed: the memory a process holds
        // is what each JPEG XR child's fork must copy the page tables of.
        mallopt(M_MMAP_THRESHOLD, 256 * 1024);
        mallopt(M_TRIM_THRESHOLD, 1 << 20);
        qputenv("QT_QPA_PLATFORM", "offscreen");
        qInstallMessageHandler(quiet);
        application_ = new QGuiApplication(*argc, *argv);
        quill::prepareLoading();
        folder_ = new QTemporaryDir(QStringLiteral("/dev/shm/quillmark-fuzz-XXXXXX"));
        if (!folder_->isValid())
            folder_ = new QTemporaryDir;
        folder_->setAutoRemove(false);
        folderPath_ = QFile::encodeName(folder_->path()).toStdString();
    }

    ~Harness()
    {
        // Without Qt: the input files and their folder.
        for (const char* extension : kExtensions)
            ::unlink((folderPath_ + "/input." + extension).c_str());
        ::rmdir(folderPath_.c_str());
    }

    // Loads one input as the loader would a file: the picture, or nothing after the loader's
    // exact message.
    std::optional<QImage> load(const uint8_t* data, size_t size)
    {
        const int choice = data[0];
        const QString path = folder_->filePath(QStringLiteral("input.%1").arg(QLatin1String(kExtensions[choice % kExtensionCount])));
        {
            QFile file(path);
            check(file.open(QIODevice::WriteOnly | QIODevice::Truncate), "cannot write the input file");
            file.write(reinterpret_cast<const char*>(data + 1), qint64(size - 1));
        }
        quill::LoadOptions options;
        if ((choice / kExtensionCount) % 2 == 1)
            options.reduceForTarget = quill::kSizeLimit;
        try {
            QImage picture = quill::loadPicture(path, options);
            check(picture.format() == QImage::Format_ARGB32_Premultiplied, "the loaded picture is not premultiplied ARGB");
            check(picture.width() > 0 && picture.height() > 0, "the loaded picture is empty");
            check(picture.width() <= quill::kLargestPictureSide && picture.height() <= quill::kLargestPictureSide,
                  "the loaded picture exceeds the largest side");
            return picture;
        } catch (const quill::Error& error) {
            check(error.message() == quill::errors::loadingBitmapFailed(path).message(), qPrintable(error.message()));
            return std::nullopt;
        }
    }

private:
    QGuiApplication* application_ = nullptr;
    QTemporaryDir* folder_ = nullptr;
    std::string folderPath_;
};

} // namespace fuzzing
