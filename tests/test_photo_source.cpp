// The one way into a photo file: every entry point of the loader opens it once, without blocking,
// checks the opened file, and reads its bytes once, whatever passes its decode makes.
#include "Error.h"
#include "JpegFile.h"
#include "PhotoSource.h"
#include "PictureLoader.h"
#include "ReducedPicture.h"
#include "SampleFiles.h"

#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTest>

#include <chrono>
#include <functional>
#include <future>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

using namespace quill;

namespace {

using Load = std::function<void(const QString&)>;

// Each way the programs load a photo. The converter's options reduce the decode for a target.
const LoadOptions kConverterOptions{.reduceForTarget = 200, .explainTooLarge = true};

Load entry(const QString& name)
{
    if (name == u"loadPicture")
        return [](const QString& path) { loadPicture(path); };
    if (name == u"loadReducedPicture")
        return [](const QString& path) { loadReducedPicture(path); };
    if (name == u"loadLitReducedPicture")
        return [](const QString& path) { loadLitReducedPicture(path, kConverterOptions, 50, 100); };
    if (name == u"loadLitReducedJpegFile")
        return [](const QString& path) { loadLitReducedJpegFile(path, kConverterOptions, 50, 100); };
    if (name == u"loadLitReducedJpegFile exact")
        return [](const QString& path) { loadLitReducedJpegFile(path, {}, 50, 100); };
    return {};
}

QByteArray photoBytes(const QString& kind)
{
    const QImage picture = samples::photo(900, 600);
    if (kind == u"jpeg")
        return samples::jpeg(picture);
    if (kind == u"rotated jpeg")
        return samples::withExifOrientation(samples::jpeg(picture), 6);
    if (kind == u"progressive jpeg")
        return samples::jpeg(picture, {.progressive = true});
    if (kind == u"png")
        return samples::qtFile(picture, "png");
    if (kind == u"small png") // not reduced: decoded whole
        return samples::qtFile(samples::photo(120, 80), "png");
    if (kind == u"grey tiff") // reduced row by row
        return samples::qtFile(picture.convertToFormat(QImage::Format_Grayscale8), "tiff");
    if (kind == u"tiff")
        return samples::qtFile(picture, "tiff");
    if (kind == u"gif")
        return samples::gifOf(picture.convertToFormat(QImage::Format_Indexed8));
    return {};
}

bool write(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}

// What the swap leaves under the name, and the descriptor that keeps a FIFO's writer there (no
// data ever comes: a blocking read would wait for good).
QString swapTo;
int heldWriter = -1;

void swapForFifo(const QString& path)
{
    const QByteArray native = QFile::encodeName(path);
    ::unlink(native.constData());
    if (swapTo == u"fifo") {
        if (::mkfifo(native.constData(), 0600) == 0)
            heldWriter = ::open(native.constData(), O_RDWR | O_CLOEXEC);
    } else {
        [[maybe_unused]] const int linked = ::symlink("/dev/zero", native.constData());
    }
}

} // namespace

class TestPhotoSource : public QObject {
    Q_OBJECT

private slots:
    void cleanup()
    {
        PhotoSource::setBeforeOpen(nullptr);
        if (heldWriter >= 0)
            ::close(heldWriter);
        heldWriter = -1;
    }

    // A photo checked as a regular file and swapped for a FIFO (or a link to a device) before it
    // is opened: refused at once, never read from.
    void swappedAfterTheCheck_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("load");
        QTest::addColumn<QString>("swap");
        for (const char* swap : {"fifo", "device"}) {
            for (const char* load : {"loadPicture", "loadReducedPicture", "loadLitReducedJpegFile", "loadLitReducedPicture"})
                QTest::addRow("%s jpeg %s", swap, load) << "jpeg" << "photo.jpg" << load << swap;
            for (const char* load : {"loadPicture", "loadReducedPicture", "loadLitReducedPicture"})
                QTest::addRow("%s png %s", swap, load) << "png" << "photo.png" << load << swap;
            QTest::addRow("%s tiff", swap) << "grey tiff" << "photo.tif" << "loadLitReducedPicture" << swap;
        }
    }
    void swappedAfterTheCheck()
    {
        QFETCH(QString, kind);
        QFETCH(QString, name);
        QFETCH(QString, load);
        QFETCH(QString, swap);
        QTemporaryDir dir;
        const QString path = dir.filePath(name);
        QVERIFY(write(path, photoBytes(kind)));
        swapTo = swap;
        PhotoSource::setBeforeOpen(swapForFifo);

        const Load run = entry(load);
        std::future<QString> failure = std::async(std::launch::async, [&] {
            try {
                run(path);
                return QStringLiteral("loaded");
            } catch (const Error& error) {
                return error.message();
            }
        });
        // Not a timing: a blocked read never ends, so the writer is let go to end it.
        if (failure.wait_for(std::chrono::seconds(60)) != std::future_status::ready) {
            ::close(heldWriter);
            heldWriter = -1;
            failure.wait();
            QFAIL("the load blocked on the FIFO");
        }
        if (swap == u"fifo")
            QVERIFY(heldWriter >= 0); // the swap happened
        QCOMPARE(failure.get(), QStringLiteral("Loading bitmap failed (%1).").arg(path));
    }

    // Every entry point opens the photo once and reads its bytes once, whatever passes its decode
    // takes (survey, header, size claims, orientation, decode, the whole decode after a reduced
    // one could not be used).
    void readOnce_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("load");
        for (const char* kind : {"jpeg", "rotated jpeg", "progressive jpeg"})
            for (const char* load : {"loadPicture", "loadReducedPicture", "loadLitReducedJpegFile",
                                     "loadLitReducedJpegFile exact", "loadLitReducedPicture"})
                QTest::addRow("%s %s", kind, load) << kind << "photo.jpg" << load;
        for (const char* kind : {"png", "small png"})
            for (const char* load : {"loadPicture", "loadReducedPicture", "loadLitReducedPicture"})
                QTest::addRow("%s %s", kind, load) << kind << "photo.png" << load;
        for (const char* kind : {"tiff", "grey tiff"})
            for (const char* load : {"loadPicture", "loadReducedPicture", "loadLitReducedPicture"})
                QTest::addRow("%s %s", kind, load) << kind << "photo.tif" << load;
        QTest::addRow("gif") << "gif" << "photo.gif" << "loadLitReducedPicture";
    }
    void readOnce()
    {
        QFETCH(QString, kind);
        QFETCH(QString, name);
        QFETCH(QString, load);
        QTemporaryDir dir;
        const QString path = dir.filePath(name);
        const QByteArray bytes = photoBytes(kind);
        QVERIFY(write(path, bytes));
        const qint64 opened = PhotoSource::filesOpened();
        const qint64 read = PhotoSource::bytesRead();
        entry(load)(path);
        QCOMPARE(PhotoSource::filesOpened() - opened, 1);
        QCOMPARE(PhotoSource::bytesRead() - read, bytes.size());
    }

    // The checks on the opened file, without a swap: not regular, over the limit, a folder, none.
    void refusals()
    {
        QTemporaryDir dir;
        const QString photo = dir.filePath(QStringLiteral("a.jpg"));
        QVERIFY(write(photo, photoBytes(QStringLiteral("jpeg"))));
        const auto messageOf = [](const QString& path, qint64 most) {
            try {
                PhotoSource::read(path, most);
                return QString();
            } catch (const Error& error) {
                return error.message();
            }
        };
        QCOMPARE(PhotoSource::read(photo).bytes(), photoBytes(QStringLiteral("jpeg")));
        QCOMPARE(messageOf(photo, QFileInfo(photo).size() - 1), QStringLiteral("Loading bitmap failed (%1).").arg(photo));
        QVERIFY(messageOf(photo, QFileInfo(photo).size()).isEmpty());
        const QString folder = messageOf(dir.path(), kDecodeByteBudget); // the file-open error
        QVERIFY(folder.contains(dir.path()));
        QVERIFY(folder != QStringLiteral("Loading bitmap failed (%1).").arg(dir.path()));
        const QString missing = dir.filePath(QStringLiteral("missing.jpg"));
        QVERIFY(messageOf(missing, kDecodeByteBudget).contains(QStringLiteral("No such file or directory")));
    }
};

QTEST_MAIN(TestPhotoSource)
#include "test_photo_source.moc"
