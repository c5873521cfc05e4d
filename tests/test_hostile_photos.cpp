// Hostile photos: empty, cut short, bit-flipped, mislabelled, lying about their size, huge, odd.
// The loader either gives the picture or the exact message, never another error and never a crash;
// whatever loads goes through both renderings. Every file is made here, in code.
#include "ColourTextRenderer.h"
#include "Error.h"
#include "LightPass.h"
#include "PictureLoader.h"
#include "SampleFiles.h"
#include "TextOnlyRenderer.h"
#include "TextPreparation.h"

#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

#include <csignal>
#include <cstdio>
#include <fcntl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

// libjxr's headers define short macros (min, max...): they come last.
#include <JXRGlue.h>
#undef min
#undef max

#include "Sanitizers.h"

using namespace quill;

namespace {

enum class Expect {
    Picture,        // loads; the size (and the pixels, when a reference is given) as expected
    Fails,          // "Loading bitmap failed (path)."
    PictureOrFails, // damaged data: either, as its decoder judges; a picture keeps the size if given
    CannotOpen,     // the file-open error
};

struct Sample {
    QString name;
    Expect expect = Expect::Fails;
    QSize size;        // empty: any size
    QImage reference;  // null: pixels not compared
    int tolerance = 0; // largest channel difference to the reference (lossy encoders)
    bool bounded = false; // also loaded in a child process under a memory limit
};

// A loader child may use this much address space (the program, Qt and the libraries take about
// 300 MB of it) and this much resident memory at its peak. The loader's own budget for one decode
// is 1 GiB (a 16384-pixel square): a JPEG whose header lies about its size is decoded within it;
// a decoder that believed a lying header would need tens of gigabytes.
constexpr rlim_t kChildAddressSpace = rlim_t(2) << 30;
constexpr long kChildPeakKib = 1536 * 1024;
// A child that has not finished by then hangs.
constexpr unsigned kChildSeconds = 120;

const char* const kExtensions[] = {"bmp", "jpg", "jpeg", "png", "gif", "tif", "tiff", "ico", "wmp"};

// The files in tests/data on which libjxr dies, and the signal it dies of.
const char* const kLibjxrKillers[] = {"jxr-aborting-libjxr.wmp", "jxr-crashing-libjxr.wmp"};
const int kLibjxrSignals[] = {SIGABRT, SIGSEGV};

QByteArray dataFile(const char* name)
{
    QFile file(QStringLiteral(QUILLMARK_TEST_DATA "/") + QLatin1String(name));
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// libjxr's own decode of a file to 24-bit RGB, with nothing of the loader around it, in a child
// process: how that child ended (a signal number, or 0 when it exited).
int signalOfPlainLibjxrDecode(const QByteArray& data)
{
    const pid_t child = fork();
    if (child == 0) {
        const int quiet = open("/dev/null", O_WRONLY);
        dup2(quiet, STDERR_FILENO);
        dup2(quiet, STDOUT_FILENO);
        // A sanitizer's handlers would turn the crash into an ordinary exit.
        for (const int crash : {SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGABRT})
            signal(crash, SIG_DFL);
        WMPStream* stream = nullptr;
        PKImageDecode* decoder = nullptr;
        PKFormatConverter* converter = nullptr;
        I32 width = 0, height = 0;
        if (Failed(CreateWS_Memory(&stream, const_cast<char*>(data.constData()), size_t(data.size())))
            || Failed(PKImageDecode_Create_WMP(&decoder)) || Failed(decoder->Initialize(decoder, stream))
            || Failed(decoder->GetSize(decoder, &width, &height)) || width <= 0 || height <= 0 || width * height > (1 << 20)
            || Failed(PKCodecFactory_CreateFormatConverter(&converter))
            || Failed(converter->Initialize(converter, decoder, nullptr, GUID_PKPixelFormat24bppRGB)))
            _exit(1);
        std::vector<U8> rows(size_t(width) * size_t(height) * 4);
        const PKRect whole = {0, 0, width, height};
        _exit(Failed(converter->Copy(converter, &whole, rows.data(), U32(width * 4))) ? 1 : 0);
    }
    int status = 0;
    waitpid(child, &status, 0);
    return WIFSIGNALED(status) ? WTERMSIG(status) : 0;
}

int largestChannelDifference(const QImage& a, const QImage& b)
{
    const QImage left = a.convertToFormat(QImage::Format_ARGB32_Premultiplied);
    const QImage right = b.convertToFormat(QImage::Format_ARGB32_Premultiplied);
    int largest = 0;
    for (int y = 0; y < left.height(); ++y) {
        const auto* l = reinterpret_cast<const quint32*>(left.constScanLine(y));
        const auto* r = reinterpret_cast<const quint32*>(right.constScanLine(y));
        for (int x = 0; x < left.width(); ++x)
            for (int shift = 0; shift < 32; shift += 8)
                largest = std::max(largest, std::abs(int((l[x] >> shift) & 0xff) - int((r[x] >> shift) & 0xff)));
    }
    return largest;
}

QImage premultiplied(const QImage& image)
{
    return image.convertToFormat(QImage::Format_ARGB32_Premultiplied);
}

// What the loader did with a file, in one line: what a child prints and a row compares.
QString describeLoad(const QString& path, const LoadOptions& options, QImage* picture = nullptr)
{
    try {
        const QImage loaded = loadPicture(path, options);
        if (picture)
            *picture = loaded;
        return QStringLiteral("picture %1x%2 format %3")
            .arg(loaded.width())
            .arg(loaded.height())
            .arg(int(loaded.format()));
    } catch (const Error& error) {
        return QStringLiteral("error ") + error.message();
    } catch (const std::exception& other) {
        return QStringLiteral("other exception ") + QString::fromLocal8Bit(other.what());
    } catch (...) {
        return QStringLiteral("unknown exception");
    }
}

// The converter runs the same two loads; the child checks both.
const LoadOptions kFullLoad{};
const LoadOptions kReducedLoad{kLargestPictureSide, kSizeLimit};

} // namespace

class HostilePhotosTest : public QObject {
    Q_OBJECT

private:
    QTemporaryDir folder_;
    QList<Sample> samples_;

    QString pathOf(const QString& name) const { return folder_.filePath(name); }

    void add(const QString& name, const QByteArray& bytes, Expect expect, QSize size = {}, const QImage& reference = {},
             int tolerance = 0)
    {
        QFile file(pathOf(name));
        QVERIFY2(file.open(QIODevice::WriteOnly | QIODevice::NewOnly), qPrintable(name));
        QCOMPARE(file.write(bytes), bytes.size());
        samples_.append(Sample{name, expect, size, reference, tolerance});
    }

    void addPicture(const QString& name, const QByteArray& bytes, const QImage& reference, int tolerance = 0)
    {
        QVERIFY2(!bytes.isEmpty(), qPrintable(name));
        add(name, bytes, Expect::Picture, reference.size(), premultiplied(reference), tolerance);
    }

    void markBounded(const QString& name)
    {
        for (Sample& sample : samples_)
            if (sample.name == name)
                sample.bounded = true;
    }

    // Each format's original and the picture it must load as.
    struct Original {
        QString extension;
        QByteArray bytes;
        QImage reference;
        int tolerance;
    };
    QList<Original> originals(const QImage& picture)
    {
        const QImage opaque = picture.convertToFormat(QImage::Format_RGB32);
        const QImage indexed = opaque.convertToFormat(QImage::Format_Indexed8, Qt::ThresholdDither | Qt::AvoidDither);
        return {
            {"png", samples::qtFile(picture, "png"), picture, 0},
            {"bmp", samples::qtFile(opaque, "bmp"), opaque, 0},
            {"tif", samples::qtFile(picture, "tiff"), picture, 0},
            {"jpg", samples::qtFile(opaque, "jpeg", 95), opaque, 24},
            {"gif", samples::gifOf(indexed), indexed, 0},
            {"ico", samples::qtFile(picture, "ico"), picture, 0},
            {"wmp", samples::jpegXrFile(opaque), opaque, 0},
        };
    }

    void buildCorpus()
    {
        // Empty files under every name the loader knows, and some it does not.
        for (const char* extension : kExtensions)
            add(QStringLiteral("empty.%1").arg(QLatin1String(extension)), {}, Expect::Fails);
        add("empty.wnp", {}, Expect::Fails);
        add("empty.txt", {}, Expect::Fails);
        add("empty", {}, Expect::Fails);

        // The originals, and the same under names written in capitals.
        const QImage picture = samples::photo(40, 30);
        const QList<Original> all = originals(picture);
        for (const Original& original : all) {
            addPicture("photo." + original.extension, original.bytes, original.reference, original.tolerance);
            addPicture("PHOTO." + original.extension.toUpper(), original.bytes, original.reference, original.tolerance);
        }
        addPicture("photo.jpeg", all[3].bytes, all[3].reference, all[3].tolerance);
        addPicture("photo.tiff", all[2].bytes, all[2].reference, all[2].tolerance);
        addPicture("Photo.Jpeg", all[3].bytes, all[3].reference, all[3].tolerance);

        // Cut short: inside the signature, inside the header, and at points through the data. A picture
        // from a cut file keeps the size its header gave.
        for (const Original& original : all) {
            const qsizetype size = original.bytes.size();
            for (const qsizetype cut : {qsizetype(1), qsizetype(8), size / 4, size / 2, size * 3 / 4, size - 1}) {
                add(QStringLiteral("cut-%1-of-%2.%3").arg(cut).arg(size).arg(original.extension),
                    samples::truncated(original.bytes, cut), cut <= 8 ? Expect::Fails : Expect::PictureOrFails,
                    original.reference.size());
            }
        }

        // Bit flips, seeded: the same files on every run.
        for (const Original& original : all) {
            for (quint32 seed = 1; seed <= 8; ++seed) {
                const int flips = 1 << (2 * ((seed - 1) % 4)); // 1, 4, 16, 64
                add(QStringLiteral("flip-%1x%2.%3").arg(seed).arg(flips).arg(original.extension),
                    samples::bitFlipped(original.bytes, seed, flips), Expect::PictureOrFails);
            }
        }

        // Content of one format under another's name: the name alone picks the decoder.
        const auto bytesOf = [&](const char* extension) {
            for (const Original& original : all)
                if (original.extension == QLatin1String(extension))
                    return original.bytes;
            return QByteArray();
        };
        const QList<QPair<const char*, const char*>> mislabelled = {
            {"png", "jpg"}, {"jpg", "png"}, {"gif", "bmp"}, {"bmp", "gif"}, {"tif", "ico"}, {"ico", "tif"},
            {"wmp", "jpeg"}, {"jpg", "wmp"}, {"png", "tiff"}, {"bmp", "wmp"}, {"jpg", "wnp"}, {"png", "txt"},
        };
        for (const auto& [content, name] : mislabelled)
            add(QStringLiteral("%1-named.%2").arg(QLatin1String(content), QLatin1String(name)), bytesOf(content),
                Expect::Fails);

        // Headers that claim enormous pictures while holding a few bytes of one.
        add("claims-100000.png", samples::pngClaiming(100000, 100000), Expect::PictureOrFails);
        add("claims-100000.bmp", samples::bmpClaiming(100000, 100000), Expect::PictureOrFails);
        add("claims-100000-upside.bmp", samples::bmpClaiming(100000, -100000), Expect::PictureOrFails);
        add("claims-65535.gif", samples::gifClaiming(65535, 65535), Expect::PictureOrFails);
        add("claims-65500.jpg", samples::jpegClaiming(65500, 65500), Expect::PictureOrFails);
        add("claims-100000.tif", samples::tiffClaiming(100000, 100000), Expect::PictureOrFails);
        add("claims-100000.ico", samples::icoClaiming(100000, 100000), Expect::PictureOrFails);
        add("claims-100000.wmp", samples::jpegXrClaiming(100000, 100000), Expect::PictureOrFails);
        for (const char* name : {"claims-100000.png", "claims-100000.bmp", "claims-100000-upside.bmp", "claims-65535.gif",
                                 "claims-65500.jpg", "claims-100000.tif", "claims-100000.ico", "claims-100000.wmp"})
            markBounded(name);
        // An honest PNG that decodes to 900 MB of grey from under a megabyte.
        add("zeros-30000.png", samples::pngOfZeros(30000, 30000), Expect::PictureOrFails);
        markBounded("zeros-30000.png");
        // An honest picture wider than the largest side: scaled down, proportions kept.
        add("zeros-20000x1000.png", samples::pngOfZeros(20000, 1000), Expect::Picture, QSize(16384, 819));
        markBounded("zeros-20000x1000.png");

        // Found by the fuzzer, kept byte for byte: JPEG XR files on which libjxr itself aborts (an
        // assertion on the container's transformation entry) or crashes (damaged coefficients). The
        // loader decodes JPEG XR in a child process, so neither may reach the program.
        for (const char* name : kLibjxrKillers)
            add(name, dataFile(name), Expect::Fails);

        // Animated GIFs give their first frame.
        const QList<QRgb> palette = {qRgb(255, 0, 0), qRgb(0, 255, 0), qRgb(0, 0, 255), qRgb(0, 0, 0)};
        QList<samples::GifFrame> frames;
        for (int i = 0; i < 3; ++i)
            frames.append({QRect(0, 0, 8, 6), QByteArray(48, char(i))});
        QImage red(8, 6, QImage::Format_ARGB32_Premultiplied);
        red.fill(qRgb(255, 0, 0));
        addPicture("animated.gif", samples::gifFile(8, 6, palette, frames), red);
        // A first frame smaller than the screen, over transparency.
        QList<samples::GifFrame> inset = {{QRect(2, 1, 4, 3), QByteArray(12, '\2')}, {QRect(0, 0, 8, 6), QByteArray(48, '\1')}};
        QImage insetFirst(8, 6, QImage::Format_ARGB32_Premultiplied);
        insetFirst.fill(Qt::transparent);
        for (int y = 1; y < 4; ++y)
            for (int x = 2; x < 6; ++x)
                insetFirst.setPixel(x, y, qRgb(0, 0, 255));
        addPicture("animated-inset.gif", samples::gifFile(8, 6, palette, inset, 3), insetFirst);

        // CMYK JPEG: four flat quadrants of 8 x 8 (one block each, so JPEG keeps them nearly exact).
        QByteArray ink(16 * 16 * 4, '\0');
        QImage cmykReference(16, 16, QImage::Format_RGB32);
        for (int y = 0; y < 16; ++y) {
            for (int x = 0; x < 16; ++x) {
                const int quadrant = (y / 8) * 2 + x / 8;
                // cyan, magenta, yellow, black inks and the colour they print
                static const quint8 inks[4][4] = {{0, 255, 255, 0}, {255, 0, 255, 0}, {255, 255, 0, 0}, {0, 0, 0, 255}};
                static const QRgb colours[4] = {qRgb(255, 0, 0), qRgb(0, 255, 0), qRgb(0, 0, 255), qRgb(0, 0, 0)};
                for (int c = 0; c < 4; ++c)
                    ink[(y * 16 + x) * 4 + c] = char(inks[quadrant][c]);
                cmykReference.setPixel(x, y, colours[quadrant]);
            }
        }
        addPicture("cmyk.jpg", samples::cmykJpeg(16, 16, ink), cmykReference, 8);

        // PNG variants with transparency.
        QImage deep(12, 10, QImage::Format_RGBA64);
        for (int y = 0; y < 10; ++y)
            for (int x = 0; x < 12; ++x)
                deep.setPixelColor(x, y, QColor::fromRgba64(quint16(x * 5000), quint16(y * 6000), 40000, quint16(x * y * 600)));
        addPicture("rgba-16bit.png", samples::qtFile(deep, "png"), deep.convertToFormat(QImage::Format_ARGB32), 1);

        QByteArray greyAlphaRows;
        QImage greyAlpha(6, 4, QImage::Format_ARGB32);
        for (int y = 0; y < 4; ++y) {
            greyAlphaRows.append('\0');
            for (int x = 0; x < 6; ++x) {
                const int grey = x * 50, alpha = y * 85;
                greyAlphaRows.append(char(grey)).append(char(alpha));
                greyAlpha.setPixel(x, y, qRgba(grey, grey, grey, alpha));
            }
        }
        addPicture("grey-alpha.png", samples::pngFile(6, 4, 8, 4, greyAlphaRows), greyAlpha, 1);

        QByteArray greyKeyRows;
        QImage greyKey(6, 4, QImage::Format_ARGB32);
        for (int y = 0; y < 4; ++y) {
            greyKeyRows.append('\0');
            for (int x = 0; x < 6; ++x) {
                const int grey = (x + y) % 3 == 0 ? 0x40 : x * 40;
                greyKeyRows.append(char(grey));
                greyKey.setPixel(x, y, grey == 0x40 ? 0u : qRgb(grey, grey, grey));
            }
        }
        addPicture("grey-keyed.png", samples::pngFile(6, 4, 8, 0, greyKeyRows, samples::pngChunk("tRNS", QByteArray::fromHex("0040"))),
                   greyKey);

        QByteArray grey16Rows;
        QImage grey16(5, 3, QImage::Format_RGB32);
        for (int y = 0; y < 3; ++y) {
            grey16Rows.append('\0');
            for (int x = 0; x < 5; ++x) {
                const quint16 value = quint16(x * 16000 + y * 300);
                grey16Rows.append(char(value >> 8)).append(char(value & 0xff));
                const int eight = (value * 255 + 32767) / 65535;
                grey16.setPixel(x, y, qRgb(eight, eight, eight));
            }
        }
        addPicture("grey-16bit.png", samples::pngFile(5, 3, 16, 0, grey16Rows), grey16, 1);

        const QByteArray paletteColours = QByteArray::fromHex("ff000000ff000000ff808080");
        const QByteArray paletteAlpha = QByteArray::fromHex("ff8000"); // the fourth entry stays opaque
        QByteArray paletteRows;
        QImage paletted(4, 4, QImage::Format_ARGB32);
        const QRgb paletteRgba[4] = {qRgba(255, 0, 0, 255), qRgba(0, 255, 0, 128), qRgba(0, 0, 255, 0), qRgba(128, 128, 128, 255)};
        for (int y = 0; y < 4; ++y) {
            paletteRows.append('\0');
            paletteRows.append(char(((y % 4) << 6) | (((y + 1) % 4) << 4) | (((y + 2) % 4) << 2) | ((y + 3) % 4)));
            for (int x = 0; x < 4; ++x)
                paletted.setPixel(x, y, paletteRgba[(x + y) % 4]);
        }
        addPicture("palette-alpha.png",
                   samples::pngFile(4, 4, 2, 3, paletteRows,
                                    samples::pngChunk("PLTE", paletteColours) + samples::pngChunk("tRNS", paletteAlpha)),
                   paletted, 1);

        // One pixel, and strips one pixel thin.
        for (const QSize size : {QSize(1, 1), QSize(1, 5000), QSize(5000, 1)}) {
            const QString stem = QStringLiteral("%1x%2").arg(size.width()).arg(size.height());
            for (const Original& original : originals(samples::photo(size.width(), size.height()))) {
                if (original.extension == u"ico" && size.width() * size.height() > 1)
                    continue; // icons are at most 256 pixels on a side
                addPicture(stem + "." + original.extension, original.bytes, original.reference, original.tolerance);
                if (size != QSize(1, 1))
                    markBounded(stem + "." + original.extension);
            }
        }

        // Names that cannot be opened.
        samples_.append(Sample{"missing.jpg", Expect::CannotOpen});
        QVERIFY(QDir(folder_.path()).mkdir("folder.png"));
        samples_.append(Sample{"folder.png", Expect::CannotOpen});
    }

    void addSampleRows(bool boundedOnly)
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<int>("expect");
        QTest::addColumn<QSize>("size");
        QTest::addColumn<QImage>("reference");
        QTest::addColumn<int>("tolerance");
        for (const Sample& sample : samples_)
            if (!boundedOnly || sample.bounded)
                QTest::newRow(qPrintable(sample.name))
                    << sample.name << int(sample.expect) << sample.size << sample.reference << sample.tolerance;
    }

    // The loader's outcome against the row: the exact message, or a picture that fits.
    static void checkOutcome(const QString& path, const QString& outcome, Expect expect, QSize size, bool reduced)
    {
        const QString failed = QStringLiteral("error ") + errors::loadingBitmapFailed(path).message();
        const bool isPicture = outcome.startsWith(u"picture ");
        switch (expect) {
        case Expect::Fails:
            QCOMPARE(outcome, failed);
            return;
        case Expect::CannotOpen:
            QVERIFY2(outcome.startsWith(QStringLiteral("error Cannot open file \"%1\". ").arg(path)), qPrintable(outcome));
            return;
        case Expect::Picture:
            QVERIFY2(isPicture, qPrintable(outcome));
            break;
        case Expect::PictureOrFails:
            if (!isPicture) {
                QCOMPARE(outcome, failed);
                return;
            }
            break;
        }
        QVERIFY2(outcome.endsWith(QStringLiteral(" format %1").arg(int(QImage::Format_ARGB32_Premultiplied))),
                 qPrintable(outcome));
        const QStringList dimensions = outcome.section(u' ', 1, 1).split(u'x');
        const QSize loaded(dimensions.value(0).toInt(), dimensions.value(1).toInt());
        QVERIFY2(loaded.width() > 0 && loaded.height() > 0, qPrintable(outcome));
        QVERIFY2(loaded.width() <= kLargestPictureSide && loaded.height() <= kLargestPictureSide, qPrintable(outcome));
        if (reduced) {
            // A reduced decode is never smaller than the target, and never larger than the full one.
            if (size.isValid()) {
                QVERIFY2(loaded.width() <= size.width() && loaded.height() <= size.height(), qPrintable(outcome));
                QVERIFY2(std::max(loaded.width(), loaded.height()) >= std::min(kSizeLimit, std::max(size.width(), size.height())),
                         qPrintable(outcome));
            }
        } else if (size.isValid()) {
            QCOMPARE(loaded, size);
        }
    }

    // Both renderings on a loaded picture: a grid always comes out, consistent with its plan.
    static void renderEverything(const QImage& picture)
    {
        QImage lit;
        ApplyLight(picture, lit, 50);
        QCOMPARE(lit.size(), picture.size());
        const TextOnlyArt text = renderTextOnly(lit);
        QCOMPARE(int(text.outcome), int(RenderOutcome::Drawn));
        QCOMPARE(text.ArtBitmap.size(), QSize(text.plan.canvasWidth, text.plan.canvasHeight));
        QCOMPARE(text.ArtText.size(), qsizetype(text.plan.rowCount) * (text.plan.columnCount + 2));
        QCOMPARE(text.ArtText.count("\r\n"), qsizetype(text.plan.rowCount));
        QVERIFY(text.plan.rowCount <= kSizeLimit && text.plan.columnCount <= kSizeLimit);

        const ColourTextArt colour = renderColourText(picture, prepareText(defaultPassage()));
        QCOMPARE(int(colour.outcome), int(RenderOutcome::Drawn));
        QCOMPARE(colour.ArtBitmap.size(), QSize(colour.plan.canvasWidth, colour.plan.canvasHeight));
        QCOMPARE(colour.plan.rowCount, text.plan.rowCount);
        QCOMPARE(colour.plan.columnCount, text.plan.columnCount);
    }

private slots:
    void initTestCase()
    {
        QVERIFY(folder_.isValid());
        buildCorpus();
        qInfo("%lld hostile files in %s", qlonglong(samples_.size()), qPrintable(folder_.path()));
    }

    // The two kept files must still do what they were kept for: kill libjxr itself. Otherwise the
    // rows that load them would prove nothing.
    void keptFilesStillKillLibjxr_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<int>("signal");
        for (int i = 0; i < 2; ++i)
            QTest::newRow(kLibjxrKillers[i]) << QString::fromLatin1(kLibjxrKillers[i]) << kLibjxrSignals[i];
    }

    void keptFilesStillKillLibjxr()
    {
        QFETCH(QString, name);
        QFETCH(int, signal);
        const QByteArray data = dataFile(qPrintable(name));
        QVERIFY(!data.isEmpty());
        QCOMPARE(signalOfPlainLibjxrDecode(data), signal);
    }

    void load_data() { addSampleRows(false); }

    void load()
    {
        QFETCH(QString, name);
        QFETCH(int, expect);
        QFETCH(QSize, size);
        QFETCH(QImage, reference);
        QFETCH(int, tolerance);
        const QString path = pathOf(name);

        QImage picture;
        const QString outcome = describeLoad(path, kFullLoad, &picture);
        checkOutcome(path, outcome, Expect(expect), size, false);
        if (Expect(expect) == Expect::CannotOpen && name == u"missing.jpg")
            QCOMPARE(outcome, "error " + errors::cannotOpenFile(path, "No such file or directory").message());
        if (!reference.isNull()) {
            const int difference = largestChannelDifference(picture, reference);
            QVERIFY2(difference <= tolerance, qPrintable(QStringLiteral("differs by %1").arg(difference)));
        }
        if (!picture.isNull())
            renderEverything(picture);

        QImage reducedPicture;
        checkOutcome(path, describeLoad(path, kReducedLoad, &reducedPicture), Expect(expect), size, true);
        if (!reducedPicture.isNull())
            renderEverything(reducedPicture);
    }

    // The files that could make a decoder allocate without end, loaded in a child process that has
    // limited address space and a watchdog: the child must answer as the row expects.
    void boundedMemory_data() { addSampleRows(true); }

    void boundedMemory()
    {
        QFETCH(QString, name);
        QFETCH(int, expect);
        QFETCH(QSize, size);
        const QString path = pathOf(name);
        for (const bool reduced : {false, true}) {
            QProcess child;
            child.start(QCoreApplication::applicationFilePath(),
                        {QStringLiteral("--load-in-child"), path, reduced ? QStringLiteral("reduced") : QStringLiteral("full")});
            QVERIFY(child.waitForFinished((kChildSeconds + 30) * 1000));
            const QString output = QString::fromUtf8(child.readAllStandardOutput()).trimmed();
            const QString errors = QString::fromUtf8(child.readAllStandardError());
            QVERIFY2(child.exitStatus() == QProcess::NormalExit && child.exitCode() == 0,
                     qPrintable(QStringLiteral("child ended with %1: %2").arg(child.exitCode()).arg(errors.right(4000))));
            const QStringList lines = output.split(u'\n');
            QCOMPARE(lines.size(), 2);
            checkOutcome(path, lines[0], Expect(expect), size, reduced);
            const long peakKib = lines[1].section(u' ', 1).toLong();
            qInfo("%s (%s): %s, peak %ld MiB", qPrintable(name), reduced ? "reduced" : "full", qPrintable(lines[0]),
                  peakKib / 1024);
            QVERIFY2(peakKib > 0 && peakKib <= kChildPeakKib, qPrintable(lines[1]));
        }
    }

    // The converter on a few of them, end to end: the loader's message on stderr and exit status 1.
    void converter_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<int>("exitCode");
        QTest::addColumn<QString>("message"); // empty: success, then the text rows are checked
        QTest::addColumn<int>("rows");
        const auto failed = [this](const char* name) {
            return QStringLiteral("quillmark-convert: %1\n").arg(errors::loadingBitmapFailed(pathOf(name)).message());
        };
        QTest::newRow("empty") << "empty.jpg" << 1 << failed("empty.jpg") << 0;
        QTest::newRow("mislabelled") << "png-named.jpg" << 1 << failed("png-named.jpg") << 0;
        QTest::newRow("no decoder") << "jpg-named.wnp" << 1 << failed("jpg-named.wnp") << 0;
        QTest::newRow("cut in the signature") << "cut-8-of-" + QString::number(QFileInfo(pathOf("photo.png")).size()) + ".png"
                                              << 1 << QString() << 0;
        QTest::newRow("missing") << "missing.jpg" << 1
                                 << QStringLiteral("quillmark-convert: %1\n")
                                        .arg(errors::cannotOpenFile(pathOf("missing.jpg"), "No such file or directory").message())
                                 << 0;
        // Files on which libpng, libtiff and libjpeg have their own complaints: none of it shows.
        const auto cut = [this](const char* extension) {
            const qint64 size = QFileInfo(pathOf(QStringLiteral("photo.%1").arg(QLatin1String(extension)))).size();
            return QStringLiteral("cut-%1-of-%2.%3").arg(size / 2).arg(size).arg(QLatin1String(extension));
        };
        for (const char* extension : {"png", "tif", "jpg", "bmp", "ico"})
            QTest::addRow("cut in half, .%s", extension) << cut(extension) << 1 << QString() << 0;
        QTest::newRow("strip 5000 x 1") << "5000x1.png" << 0 << QString() << 1;
        QTest::newRow("strip 1 x 5000") << "1x5000.jpg" << 0 << QString() << 333;
        QTest::newRow("JPEG XR") << "photo.wmp" << 0 << QString() << 30;
    }

    void converter()
    {
        QFETCH(QString, name);
        QFETCH(int, exitCode);
        QFETCH(QString, message);
        QFETCH(int, rows);
        QTemporaryDir output;
        QVERIFY(output.isValid());
        const QString text = output.filePath("art.txt");
        const QString art = output.filePath("art.jpg");
        QProcess converter;
        // As a script on a server runs it: no desktop session's runtime folder either.
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.remove(QStringLiteral("XDG_RUNTIME_DIR"));
        converter.setProcessEnvironment(environment);
        converter.start(QStringLiteral(QUILLMARK_CONVERTER), {"--txt", text, "-o", art, pathOf(name)});
        QVERIFY(converter.waitForFinished(120000));
        QCOMPARE(converter.exitStatus(), QProcess::NormalExit);
        // Only the converter's own line: nothing of Qt's decoders or the libraries under them.
        const QString errors = QString::fromLocal8Bit(converter.readAllStandardError());
        QCOMPARE(converter.exitCode(), exitCode);
        if (exitCode != 0) {
            if (message.isEmpty()) // the cut files: the message names them
                message = QStringLiteral("quillmark-convert: %1\n").arg(errors::loadingBitmapFailed(pathOf(name)).message());
            QCOMPARE(errors, message);
            QVERIFY(!QFile::exists(text));
            QVERIFY(!QFile::exists(art));
            return;
        }
        QCOMPARE(errors, QString());
        QFile rowsFile(text);
        QVERIFY(rowsFile.open(QIODevice::ReadOnly));
        QCOMPARE(rowsFile.readAll().count("\r\n"), qsizetype(rows));
        QVERIFY(!quill::loadPicture(art).isNull());
    }
};

// Child mode: load one file under a memory limit and a watchdog, print what came of it and the
// peak resident memory, and exit 0. A crash, a hang or an exit through any other path shows up
// in the parent.
static int loadInChild(int argc, char** argv)
{
    QCoreApplication application(argc, argv);
#ifndef QUILLMARK_ASAN
    // The sanitizer reserves terabytes of address space for its shadow; the limit would stop it.
    const rlimit limit{kChildAddressSpace, kChildAddressSpace};
    if (setrlimit(RLIMIT_AS, &limit) != 0)
        return 3;
#endif
    alarm(kChildSeconds);
    const QString outcome = describeLoad(QString::fromLocal8Bit(argv[2]), qstrcmp(argv[3], "reduced") == 0 ? kReducedLoad : kFullLoad);
    // The peak resident size of this process image. getrusage's ru_maxrss would not do: Linux
    // carries it over from the parent through exec.
    long peakKib = -1;
    QFile status(QStringLiteral("/proc/self/status"));
    if (status.open(QIODevice::ReadOnly)) {
        for (const QByteArray& line : status.readAll().split('\n'))
            if (line.startsWith("VmHWM:"))
                peakKib = line.mid(6).trimmed().split(' ').value(0).toLong();
    }
    std::printf("%s\npeak %ld\n", qPrintable(outcome), peakKib);
    return 0;
}

int main(int argc, char** argv)
{
    if (argc == 4 && qstrcmp(argv[1], "--load-in-child") == 0)
        return loadInChild(argc, argv);
    QGuiApplication application(argc, argv);
    HostilePhotosTest test;
    QTEST_SET_MAIN_SOURCE_PATH
    return QTest::qExec(&test, argc, argv);
}

#include "test_hostile_photos.moc"
