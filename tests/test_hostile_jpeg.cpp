// Every hostile JPEG of the generator through both programs: the converter as a user runs it
// (`--txt`), and the desktop program's full decode (loadPicture without a reduction, as the
// screens call it). Liars run in child processes under a CPU-time limit, the converter also
// under an address-space limit, and the desktop's load reports how much its resident memory
// grew: a liar that made the decoder work through its claim would exceed them many times over.
#include "Error.h"
#include "HostileFiles.h"
#include "PictureLoader.h"

#include <QCoreApplication>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

#include <cstdio>
#include <sys/resource.h>

#include "Sanitizers.h"

using namespace quill;

namespace {

// Far above what a refusal takes (a few hundredths of a second; the converter's address space
// is about 70 MB for a small photo), far below what decoding a liar's claim took.
constexpr rlim_t kLiarCpuSeconds = 5;
constexpr rlim_t kConverterAddressSpace = rlim_t(192) << 20;
constexpr long kLiarGrowthKib = 64 * 1024;

long peakResidentKib()
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return -1;
    for (const QByteArray& line : status.readAll().split('\n'))
        if (line.startsWith("VmHWM:"))
            return line.mid(6).trimmed().split(' ').value(0).toLong();
    return -1;
}

QString describeLoad(const QString& path)
{
    try {
        const QImage picture = loadPicture(path);
        return QStringLiteral("picture %1x%2").arg(picture.width()).arg(picture.height());
    } catch (const Error& error) {
        return QStringLiteral("error ") + error.message();
    }
}

} // namespace

class HostileJpegTest : public QObject {
    Q_OBJECT

    QTemporaryDir folder_;

    QString pathOf(const hostile::HostileFile& file) const { return folder_.filePath(file.name + "." + file.suffix); }

private slots:
    void initTestCase()
    {
        QVERIFY(folder_.isValid());
        for (const hostile::HostileFile& file : hostile::jpegFiles()) {
            QFile out(pathOf(file));
            QVERIFY2(out.open(QIODevice::WriteOnly | QIODevice::NewOnly), qPrintable(file.name));
            QCOMPARE(out.write(file.bytes), file.bytes.size());
        }
    }

    void everyClass_data()
    {
        QTest::addColumn<QString>("path");
        QTest::addColumn<bool>("loads");
        QTest::addColumn<QSize>("size");
        QTest::addColumn<bool>("liar");
        for (const hostile::HostileFile& file : hostile::jpegFiles())
            QTest::newRow(qPrintable(file.name)) << pathOf(file) << (file.outcome == hostile::Outcome::Loads) << file.size
                                                 << (file.cost == hostile::Cost::Liar);
    }

    // The converter: the text rows, or the loader's message alone and exit status 1.
    void everyClass()
    {
        QFETCH(QString, path);
        QFETCH(bool, loads);
        QFETCH(QSize, size);
        QFETCH(bool, liar);
        QTemporaryDir output;
        QVERIFY(output.isValid());
        QProcess converter;
        if (liar) {
            converter.setChildProcessModifier([] {
                const rlimit cpu{kLiarCpuSeconds, kLiarCpuSeconds};
                setrlimit(RLIMIT_CPU, &cpu);
#ifndef QUILLMARK_ASAN
                // The sanitizer reserves terabytes of address space for its shadow.
                const rlimit space{kConverterAddressSpace, kConverterAddressSpace};
                setrlimit(RLIMIT_AS, &space);
#endif
            });
        }
        const QString text = output.filePath("art.txt");
        converter.start(QStringLiteral(QUILLMARK_CONVERTER), {"--txt", text, path});
        QVERIFY(converter.waitForFinished(300000));
        const QByteArray errors = converter.readAllStandardError();
        QVERIFY2(converter.exitStatus() == QProcess::NormalExit, errors.constData());
        if (loads) {
            QCOMPARE(errors, QByteArray());
            QCOMPARE(converter.exitCode(), 0);
            QFile rows(text);
            QVERIFY(rows.open(QIODevice::ReadOnly));
            QVERIFY(rows.readAll().count("\r\n") > 0);
        } else {
            QCOMPARE(QString::fromLocal8Bit(errors),
                     QStringLiteral("quillmark-convert: %1\n").arg(errors::loadingBitmapFailed(path).message()));
            QCOMPARE(converter.exitCode(), 1);
            QVERIFY(!QFile::exists(text));
        }

        // The desktop's full decode, in a child: its outcome and how much its memory grew.
        QProcess child;
        child.start(QCoreApplication::applicationFilePath(), {QStringLiteral("--load-in-child"), path, liar ? "liar" : "any"});
        QVERIFY(child.waitForFinished(300000));
        const QStringList lines = QString::fromUtf8(child.readAllStandardOutput()).trimmed().split(u'\n');
        QVERIFY2(child.exitStatus() == QProcess::NormalExit && child.exitCode() == 0 && lines.size() == 2,
                 child.readAllStandardError().constData());
        if (loads)
            QCOMPARE(lines[0], QStringLiteral("picture %1x%2").arg(size.width()).arg(size.height()));
        else
            QCOMPARE(lines[0], QStringLiteral("error ") + errors::loadingBitmapFailed(path).message());
        const long grewKib = lines[1].toLong();
        qInfo("desktop load grew by %ld KiB", grewKib);
        if (liar)
            QVERIFY2(grewKib >= 0 && grewKib <= kLiarGrowthKib, qPrintable(lines[1]));
    }
};

// Child mode: loads one file as the desktop does, prints the outcome and how much the peak
// resident memory grew by it (KiB). A liar gets a CPU-time limit: over it, the child is killed.
static int loadInChild(int argc, char** argv)
{
    QCoreApplication application(argc, argv);
    if (qstrcmp(argv[3], "liar") == 0) {
        const rlimit cpu{kLiarCpuSeconds, kLiarCpuSeconds};
        setrlimit(RLIMIT_CPU, &cpu);
    }
    prepareLoading();
    const long before = peakResidentKib();
    const QString outcome = describeLoad(QString::fromLocal8Bit(argv[2]));
    std::printf("%s\n%ld\n", qPrintable(outcome), peakResidentKib() - before);
    return 0;
}

int main(int argc, char** argv)
{
    if (argc == 4 && qstrcmp(argv[1], "--load-in-child") == 0)
        return loadInChild(argc, argv);
    QCoreApplication application(argc, argv);
    HostileJpegTest test;
    QTEST_SET_MAIN_SOURCE_PATH
    return QTest::qExec(&test, argc, argv);
}

#include "test_hostile_jpeg.moc"
