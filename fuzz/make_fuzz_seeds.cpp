// Writes the fuzzer's starting files into the folder given: tiny pictures of every format and the
// hostile files' classes that fit the fuzzer's input length (but the honest bombs), made in code, each led by the byte
// that picks its extension in the fuzz targets.
#include "HostileFiles.h"
#include "SampleFiles.h"

#include <QDir>
#include <QFile>
#include <QGuiApplication>

#include <cstdio>

namespace {

// The same order as the fuzz target's table.
enum Extension { Bmp = 0, Jpg = 1, Png = 3, Gif = 4, Tif = 5, Ico = 7, Wmp = 8 };
constexpr int kReduced = 10; // added to the extension: the loader may decode reduced
// scripts/fuzz's -max_len: longer files would only be cut.
constexpr qsizetype kLongestSeed = 16384;

int extensionOf(const QString& suffix)
{
    static const QStringList kTable = {"bmp", "jpg", "jpeg", "png", "gif", "tif", "tiff", "ico", "wmp"};
    return int(kTable.indexOf(suffix));
}

bool writeSeed(const QDir& folder, const QString& name, int choice, const QByteArray& bytes)
{
    if (bytes.isEmpty()) {
        std::fprintf(stderr, "make_fuzz_seeds: could not make %s\n", qPrintable(name));
        return false;
    }
    QFile file(folder.filePath(name));
    return file.open(QIODevice::WriteOnly | QIODevice::Truncate) && file.write(QByteArray(1, char(choice)) + bytes) == bytes.size() + 1;
}

} // namespace

int main(int argc, char** argv)
{
    QGuiApplication application(argc, argv);
    if (argc != 2) {
        std::fprintf(stderr, "usage: make_fuzz_seeds FOLDER\n");
        return 2;
    }
    QDir folder(QString::fromLocal8Bit(argv[1]));
    if (!folder.mkpath(QStringLiteral(".")))
        return 1;

    const QImage small = samples::photo(9, 7);
    const QImage opaque = small.convertToFormat(QImage::Format_RGB32);
    QImage translucent = small.convertToFormat(QImage::Format_ARGB32);
    for (int x = 0; x < translucent.width(); ++x)
        translucent.setPixel(x, 0, qRgba(40 * x % 256, 0, 0, 28 * x));
    const QImage indexed = opaque.convertToFormat(QImage::Format_Indexed8, Qt::ThresholdDither | Qt::AvoidDither);

    bool ok = true;
    ok &= writeSeed(folder, "photo.bmp", Bmp, samples::qtFile(opaque, "bmp"));
    ok &= writeSeed(folder, "photo.jpg", Jpg, samples::qtFile(opaque, "jpeg", 75));
    ok &= writeSeed(folder, "photo-reduced.jpg", Jpg + kReduced, samples::qtFile(samples::photo(40, 24), "jpeg", 50));
    ok &= writeSeed(folder, "cmyk.jpg", Jpg, samples::cmykJpeg(8, 8, QByteArray(8 * 8 * 4, char(0x40))));
    ok &= writeSeed(folder, "photo.png", Png, samples::qtFile(translucent, "png"));
    ok &= writeSeed(folder, "palette.png", Png, samples::qtFile(indexed, "png"));
    ok &= writeSeed(folder, "grey-alpha.png", Png, samples::pngFile(3, 2, 8, 4, QByteArray::fromHex("00ff0080004000") + QByteArray::fromHex("0010ff20ff30ff")));
    ok &= writeSeed(folder, "photo.gif", Gif, samples::gifOf(indexed));
    ok &= writeSeed(folder, "animated.gif", Gif,
                    samples::gifFile(4, 3, {qRgb(255, 0, 0), qRgb(0, 0, 255)},
                                     {{QRect(0, 0, 4, 3), QByteArray(12, '\0')}, {QRect(1, 1, 2, 2), QByteArray(4, '\1')}}, 1));
    ok &= writeSeed(folder, "photo.tif", Tif, samples::qtFile(translucent, "tiff"));
    ok &= writeSeed(folder, "photo.ico", Ico, samples::qtFile(translucent, "ico"));
    ok &= writeSeed(folder, "progressive.jpg", Jpg, samples::jpeg(opaque, {90, 2, 2, true}));
    ok &= writeSeed(folder, "restarts.jpg", Jpg + kReduced, samples::jpeg(samples::photo(40, 24), {80, 2, 1, false, false, 1}));
    ok &= writeSeed(folder, "arithmetic.jpg", Jpg, samples::jpeg(opaque, {90, 1, 1, false, false, 0, true}));
    ok &= writeSeed(folder, "grey-per-scan.jpg", Jpg, samples::jpeg(opaque, {90, 1, 1, false, true, 0, false, true}));
    ok &= writeSeed(folder, "turned.jpg", Jpg, samples::withExifOrientation(samples::jpeg(opaque), 6));
    ok &= writeSeed(folder, "photo.wmp", Wmp, samples::jpegXrFile(opaque));
    ok &= writeSeed(folder, "alpha.wmp", Wmp, samples::jpegXrFile(translucent, samples::JxrLayout::Bgra32));
    ok &= writeSeed(folder, "turned.wmp", Wmp, samples::jpegXrFile(opaque, samples::JxrLayout::Gray8, 5));
    for (const hostile::HostileFile& file : hostile::allFiles()) {
        const int extension = extensionOf(file.suffix);
        // Honest bombs truly decode to pictures of hundreds of megabytes: too slow for a fuzzer.
        if (extension >= 0 && file.bytes.size() < kLongestSeed && file.cost != hostile::Cost::HonestBomb)
            ok &= writeSeed(folder, "hostile-" + file.name + u'.' + file.suffix, extension, file.bytes);
    }
    return ok ? 0 : 1;
}
