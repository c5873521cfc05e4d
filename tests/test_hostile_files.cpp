// Every class of the hostile-file generator through both programs' loader: the desktop's
// loadPicture in full and the converter (--txt -), each in a process of its own under limits.
// A class fails or loads as it says; a liar stays within kLiarPeakKib of resident memory in
// either program. Files that are not regular files (a FIFO, a device behind a link, a socket, a
// folder) are made here and refused at once. Speed is the benchmark's (bench/lying-photo-bench.sh).
#include "Error.h"
#include "HostileFiles.h"
#include "PictureLoader.h"

#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

#include <cstdio>
#include <sys/resource.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

#include "Sanitizers.h"

using namespace quill;

namespace {

// A liar may cost this much resident memory at its peak, the program itself included (the 64 MB
// goal is the converter's alone, measured by the benchmark; sanitizers take more).
#ifdef QUILLMARK_ASAN
constexpr long kLiarPeakKib = 512 * 1024;
#else
constexpr long kLiarPeakKib = 128 * 1024;
#endif
// An honest bomb decodes within the 1 GiB budget.
constexpr long kHonestPeakKib = 1536 * 1024;
// Address space and processor time for any one child: a decoder that believed a lying header, or
// looped, ends here instead of taking the machine.
constexpr rlim_t kChildAddressSpace = rlim_t(3) << 30;
constexpr rlim_t kChildCpuSeconds = 120;

void limitThisProcess()
{
#ifndef QUILLMARK_ASAN
    const rlimit space{kChildAddressSpace, kChildAddressSpace};
    setrlimit(RLIMIT_AS, &space);
#endif
    const rlimit cpu{kChildCpuSeconds, kChildCpuSeconds};
    setrlimit(RLIMIT_CPU, &cpu);
}

long peakResidentKib()
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (status.open(QIODevice::ReadOnly))
        for (const QByteArray& line : status.readAll().split('\n'))
            if (line.startsWith("VmHWM:"))
                return line.mid(6).trimmed().split(' ').value(0).toLong();
    return -1;
}

// What one run printed and how much it took.
struct Run {
    int exitCode = -1;
    QString output;  // the loader child's line, or the converter's stdout
    QString errors;  // the converter's stderr
    long peakKib = -1;
};

QString describeLoad(const QString& path)
{
    try {
        const QImage picture = loadPicture(path);
        return QStringLiteral("picture %1x%2").arg(picture.width()).arg(picture.height());
    } catch (const Error& error) {
        return QStringLiteral("error ") + error.message();
    }
}

// Runs this test program again in one of its child modes; its last line is "peak KIB".
Run runChild(const QStringList& arguments)
{
    QProcess child;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.remove(QStringLiteral("XDG_RUNTIME_DIR"));
    environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    child.setProcessEnvironment(environment);
    child.start(QCoreApplication::applicationFilePath(), arguments);
    Run run;
    if (!child.waitForFinished(600000) || child.exitStatus() != QProcess::NormalExit)
        return run;
    QStringList lines = QString::fromLocal8Bit(child.readAllStandardOutput()).split(u'\n');
    while (!lines.isEmpty() && !lines.last().startsWith(u"peak "))
        lines.removeLast();
    if (lines.isEmpty())
        return run;
    run.peakKib = lines.takeLast().section(u' ', 1).toLong();
    run.exitCode = child.exitCode();
    run.output = lines.join(u'\n');
    run.errors = QString::fromLocal8Bit(child.readAllStandardError());
    return run;
}

QString converterFailure(const QString& message)
{
    return QStringLiteral("quillmark-convert: %1\n").arg(message);
}

} // namespace

class HostileFilesTest : public QObject {
    Q_OBJECT

private:
    QTemporaryDir folder_;

    static Run loadedInChild(const QString& path) { return runChild({QStringLiteral("--load-in-child"), path}); }
    static Run convertedInChild(const QStringList& arguments)
    {
        return runChild(QStringList{QStringLiteral("--convert-in-child"), QStringLiteral(QUILLMARK_CONVERTER)} + arguments);
    }

    QString made(const QString& name)
    {
        const QString path = folder_.filePath(name);
        QFile::remove(path);
        return path;
    }

private slots:
    void initTestCase()
    {
        QVERIFY(folder_.isValid());
        QVERIFY(hostile::writeAllFiles(folder_.path()));
    }

    void everyClass_data()
    {
        QTest::addColumn<QString>("path");
        QTest::addColumn<int>("outcome");
        QTest::addColumn<QSize>("size");
        QTest::addColumn<int>("cost");
        const QList<hostile::HostileFile> files = hostile::allFiles();
        QVERIFY(!files.isEmpty());
        for (const hostile::HostileFile& file : files) {
            QTest::newRow(qPrintable(file.name)) << folder_.filePath(file.name + u'.' + file.suffix) << int(file.outcome)
                                                 << file.size << int(file.cost);
        }
    }

    // The desktop's loader in full.
    void everyClass()
    {
        QFETCH(QString, path);
        QFETCH(int, outcome);
        QFETCH(QSize, size);
        QFETCH(int, cost);
        const Run run = loadedInChild(path);
        QVERIFY2(run.exitCode == 0, qPrintable(run.output + run.errors));
        if (hostile::Outcome(outcome) == hostile::Outcome::Loads)
            QCOMPARE(run.output, QStringLiteral("picture %1x%2").arg(size.width()).arg(size.height()));
        else
            QCOMPARE(run.output, QStringLiteral("error ") + errors::loadingBitmapFailed(path).message());
        const long limit = hostile::Cost(cost) == hostile::Cost::HonestBomb ? kHonestPeakKib : kLiarPeakKib;
        qInfo("desktop loader: peak %ld MiB", run.peakKib / 1024);
        QVERIFY2(run.peakKib > 0 && run.peakKib <= limit, qPrintable(QString::number(run.peakKib)));
    }

    void everyClassConverted_data() { everyClass_data(); }

    // The converter's text: the loader's message alone on stderr, or text rows.
    void everyClassConverted()
    {
        QFETCH(QString, path);
        QFETCH(int, outcome);
        QFETCH(QSize, size);
        QFETCH(int, cost);
        const Run run = convertedInChild({QStringLiteral("--txt"), QStringLiteral("-"), path});
        if (hostile::Outcome(outcome) == hostile::Outcome::Loads) {
            QCOMPARE(run.errors, QString());
            QCOMPARE(run.exitCode, 0);
            QVERIFY(!run.output.isEmpty()); // the text rows (of spaces, for a white picture)
        } else {
            const QString message = size.isValid() ? errors::pictureTooLarge(path, size.width(), size.height(), kDecodeByteBudget).message()
                                                   : errors::loadingBitmapFailed(path).message();
            QCOMPARE(run.errors, converterFailure(message));
            QCOMPARE(run.exitCode, 1);
        }
        const long limit = hostile::Cost(cost) == hostile::Cost::HonestBomb ? kHonestPeakKib : kLiarPeakKib;
        qInfo("converter: peak %ld MiB", run.peakKib / 1024);
        QVERIFY2(run.peakKib > 0 && run.peakKib <= limit, qPrintable(QString::number(run.peakKib)));
    }

    // Names that are not regular files: refused with the loader's message before anything reads
    // them (a FIFO would block the open forever, /dev/zero never ends).
    void notRegularFiles_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("name");
        for (const char* name : {"fifo.jpg", "fifo.png", "fifo.gif"})
            QTest::addRow("FIFO %s", name) << "fifo" << name;
        for (const char* name : {"zero.png", "zero.wmp", "zero.jpg", "zero.gif", "zero.tif"})
            QTest::addRow("/dev/zero behind %s", name) << "zero" << name;
        QTest::newRow("/dev/urandom behind .gif") << "urandom" << "random.gif";
        QTest::newRow("socket .png") << "socket" << "socket.png";
    }

    void notRegularFiles()
    {
        QFETCH(QString, kind);
        QFETCH(QString, name);
        const QString path = made(name);
        const QByteArray native = QFile::encodeName(path);
        int socketHandle = -1;
        if (kind == u"fifo") {
            QCOMPARE(mkfifo(native.constData(), 0600), 0);
        } else if (kind == u"socket") {
            socketHandle = socket(AF_UNIX, SOCK_STREAM, 0);
            sockaddr_un address{};
            address.sun_family = AF_UNIX;
            QVERIFY(size_t(native.size()) < sizeof address.sun_path);
            std::memcpy(address.sun_path, native.constData(), size_t(native.size()));
            QCOMPARE(bind(socketHandle, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
        } else {
            QVERIFY(QFile::link(kind == u"zero" ? QStringLiteral("/dev/zero") : QStringLiteral("/dev/urandom"), path));
        }
        const QString message = errors::loadingBitmapFailed(path).message();
        const Run loaded = loadedInChild(path);
        QCOMPARE(loaded.output, QStringLiteral("error ") + message);
        const Run converted = convertedInChild({QStringLiteral("--txt"), QStringLiteral("-"), path});
        QCOMPARE(converted.errors, converterFailure(message));
        QCOMPARE(converted.exitCode, 1);
        QVERIFY2(loaded.peakKib <= kLiarPeakKib && converted.peakKib <= kLiarPeakKib, qPrintable(QString::number(converted.peakKib)));
        if (socketHandle >= 0)
            close(socketHandle);
    }

    // A folder named like a photo: the file-open error in the desktop, a usage error in the
    // converter (a folder stands for its photos there).
    void folderNamedLikeAPhoto()
    {
        const QString path = made(QStringLiteral("folder.png"));
        QVERIFY(QDir().mkdir(path));
        QFile folder(path);
        QVERIFY(!folder.open(QIODevice::ReadOnly));
        QCOMPARE(loadedInChild(path).output, QStringLiteral("error ") + errors::cannotOpenFile(path, folder.errorString()).message());
        const Run converted = convertedInChild({QStringLiteral("--txt"), QStringLiteral("-"), path});
        QCOMPARE(converted.exitCode, 2);
    }

    // A folder's walk skips what is no regular file, says so, and converts the rest.
    void folderWalkSkipsNonFiles()
    {
        const QString walked = made(QStringLiteral("walked"));
        QVERIFY(QDir().mkdir(walked));
        const QDir dir(walked);
        QVERIFY(QFile::copy(folder_.filePath(QStringLiteral("bmp-top-down.bmp")), dir.filePath(QStringLiteral("a.bmp"))));
        QCOMPARE(mkfifo(QFile::encodeName(dir.filePath(QStringLiteral("b.jpg"))).constData(), 0600), 0);
        QVERIFY(QFile::link(QStringLiteral("/dev/zero"), dir.filePath(QStringLiteral("c.png"))));
        const QString output = made(QStringLiteral("walked-out"));
        const Run converted = convertedInChild({QStringLiteral("--format"), QStringLiteral("txt"), QStringLiteral("--output-dir"), output,
                                                QStringLiteral("--jobs"), QStringLiteral("1"), walked});
        QCOMPARE(converted.exitCode, 0);
        const QStringList lines = converted.errors.split(u'\n', Qt::SkipEmptyParts);
        QVERIFY2(lines.size() >= 3, qPrintable(converted.errors));
        QCOMPARE(lines[0], QStringLiteral("quillmark-convert: skipped \"%1\": not a regular file").arg(dir.filePath(QStringLiteral("b.jpg"))));
        QCOMPARE(lines[1], QStringLiteral("quillmark-convert: skipped \"%1\": not a regular file").arg(dir.filePath(QStringLiteral("c.png"))));
        QVERIFY2(converted.errors.contains(QStringLiteral("1 of 1 photos converted.")), qPrintable(converted.errors));
        QVERIFY(QFile::exists(QDir(output).filePath(QStringLiteral("a.bmp.txt"))));
    }

    // Control characters in a file name are written out in the converter's messages: a name with
    // a line feed keeps the message on one line.
    void controlCharactersEscaped()
    {
        const QString path = made(QStringLiteral("two\nlines\x1b[31m.png"));
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write("not a picture");
        file.close();
        const Run converted = convertedInChild({QStringLiteral("--txt"), QStringLiteral("-"), path});
        const QString shown = folder_.path() + QStringLiteral("/two\\nlines\\x1b[31m.png");
        QCOMPARE(converted.errors, QStringLiteral("quillmark-convert: Loading bitmap failed (%1).\n").arg(shown));
        // The desktop's message is the loader's, unchanged.
        QCOMPARE(loadedInChild(path).output, QStringLiteral("error ") + errors::loadingBitmapFailed(path).message());
    }
};

// Child mode: load one file as the desktop does, under limits; print the outcome and the peak.
static int loadInChild(const char* path)
{
    limitThisProcess();
    const QString outcome = describeLoad(QString::fromLocal8Bit(path));
    std::printf("%s\npeak %ld\n", qPrintable(outcome), peakResidentKib());
    return 0;
}

// Child mode: run the converter under limits; pass its output through, then print its peak
// (from wait4: this process is small, so the peak is the converter's own).
static int convertInChild(int argc, char** argv)
{
    std::fflush(stdout);
    const pid_t child = fork();
    if (child == 0) {
        limitThisProcess();
        execv(argv[2], argv + 2);
        _exit(127);
    }
    int status = 0;
    rusage usage{};
    if (wait4(child, &status, 0, &usage) != child)
        return 3;
    std::printf("peak %ld\n", usage.ru_maxrss);
    (void)argc;
    return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
}

int main(int argc, char** argv)
{
    if (argc == 3 && qstrcmp(argv[1], "--load-in-child") == 0) {
        QCoreApplication application(argc, argv);
        return loadInChild(argv[2]);
    }
    if (argc >= 3 && qstrcmp(argv[1], "--convert-in-child") == 0)
        return convertInChild(argc, argv);
    QGuiApplication application(argc, argv);
    HostileFilesTest test;
    QTEST_SET_MAIN_SOURCE_PATH
    return QTest::qExec(&test, argc, argv);
}

#include "test_hostile_files.moc"
