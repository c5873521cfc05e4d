// Saving under faults: a read-only file system, a full disk, a file-size limit, and names that
// appear between the check and the write. Nothing is ever overwritten, no partial file is left,
// the message names the file and the reason, and the program goes on.
//
// Read-only and full file systems are real mounts (a read-only bind mount and a 64 KiB tmpfs) in a
// mount namespace of this process alone, so they vanish with it even after a crash; a user other
// than root gets one inside a user namespace of its own. The file-size limit (RLIMIT_FSIZE) needs
// no privilege.
#include "ProgramFixture.h"

#include "Error.h"
#include "Lifecycle.h"
#include "NewFile.h"
#include "PictureLoader.h"
#include "VeqTekst2.h"

#include <QAction>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <atomic>
#include <cerrno>
#include <csignal>
#include <cstring>
#include <random>
#include <sched.h>
#include <sys/mount.h>
#include <sys/resource.h>
#include <thread>
#include <unistd.h>

namespace {

// Set by main before Qt starts any thread: unshare() refuses a process that has several.
QString privateMountsProblem = QStringLiteral("not tried");

enum class Fault { ReadOnlyFolder, FullDisk, FileSizeLimit };

QString reason(int error)
{
    return QString::fromLocal8Bit(std::strerror(error));
}

QByteArray readFile(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<missing>");
}

bool writeFile(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly | QIODevice::NewOnly) && file.write(bytes) == bytes.size() && file.flush();
}

QByteArray noise(qsizetype size, quint32 seed)
{
    std::mt19937 generator(seed);
    QByteArray bytes(size, Qt::Uninitialized);
    for (char& byte : bytes)
        byte = char(generator() & 0xff);
    return bytes;
}

// A folder in which writes fail in the chosen way, with a file "kept.txt" made before the fault,
// which must come through untouched. Undoes the fault when it goes.
class FaultyFolder {
public:
    explicit FaultyFolder(Fault fault) : fault_(fault)
    {
        path_ = base_.path() + QStringLiteral("/faulty");
        if (!QDir().mkpath(path_)) {
            problem_ = QStringLiteral("cannot make the folder");
            return;
        }
        const QByteArray folder = QFile::encodeName(path_);
        switch (fault) {
        case Fault::ReadOnlyFolder:
            if (!privateMountsProblem.isEmpty()) {
                problem_ = privateMountsProblem;
                return;
            }
            // Root ignores permission bits, so a read-only mount stands in for a folder the user may
            // not write to: it refuses everybody.
            writeFile(path_ + QStringLiteral("/kept.txt"), "kept");
            if (::mount(folder.constData(), folder.constData(), nullptr, MS_BIND, nullptr) != 0
                || ::mount(nullptr, folder.constData(), nullptr, MS_REMOUNT | MS_BIND | MS_RDONLY, nullptr) != 0) {
                problem_ = QStringLiteral("a read-only bind mount was refused: ") + reason(errno);
                return;
            }
            mounted_ = true;
            break;
        case Fault::FullDisk:
            if (!privateMountsProblem.isEmpty()) {
                problem_ = privateMountsProblem;
                return;
            }
            if (::mount("quillmark-test", folder.constData(), "tmpfs", 0, "size=64k") != 0) {
                problem_ = QStringLiteral("mounting a tmpfs was refused: ") + reason(errno);
                return;
            }
            mounted_ = true;
            writeFile(path_ + QStringLiteral("/kept.txt"), "kept");
            break;
        case Fault::FileSizeLimit:
            writeFile(path_ + QStringLiteral("/kept.txt"), "kept");
            // Beyond the limit write() fails with EFBIG instead of raising SIGXFSZ.
            std::signal(SIGXFSZ, SIG_IGN);
            getrlimit(RLIMIT_FSIZE, &savedLimit_);
            const rlimit limit{16 * 1024, savedLimit_.rlim_max};
            setrlimit(RLIMIT_FSIZE, &limit);
            break;
        }
    }

    ~FaultyFolder()
    {
        liftSizeLimit();
        if (mounted_)
            ::umount2(QFile::encodeName(path_).constData(), MNT_DETACH);
    }

    // The size limit holds for the whole process, not only this folder: lifted before writing elsewhere.
    void liftSizeLimit()
    {
        if (fault_ == Fault::FileSizeLimit && problem_.isEmpty() && !lifted_) {
            setrlimit(RLIMIT_FSIZE, &savedLimit_);
            std::signal(SIGXFSZ, SIG_DFL);
            lifted_ = true;
        }
    }

    // Empty when the fault is in place; otherwise why it could not be made.
    const QString& problem() const { return problem_; }
    QString filePath(const QString& name) const { return path_ + u'/' + name; }
    QStringList entries() const { return QDir(path_).entryList(QDir::Files | QDir::Dirs | QDir::NoDotAndDotDot | QDir::System); }

    // What a failed write of `name` reports, and how much must be written to make it fail.
    QString expectedMessage(const QString& name) const
    {
        const QString path = filePath(name);
        switch (fault_) {
        case Fault::ReadOnlyFolder: return quill::errors::cannotCreateFile(path, reason(EROFS)).message();
        case Fault::FullDisk: return QStringLiteral("Cannot write file \"%1\". %2").arg(path, reason(ENOSPC));
        case Fault::FileSizeLimit: return QStringLiteral("Cannot write file \"%1\". %2").arg(path, reason(EFBIG));
        }
        return {};
    }
    static constexpr qsizetype kFailingSize = 256 * 1024;

private:
    Fault fault_;
    QTemporaryDir base_;
    QString path_;
    QString problem_;
    bool mounted_ = false;
    bool lifted_ = false;
    rlimit savedLimit_{};
};

void addFaultRows()
{
    QTest::addColumn<Fault>("fault");
    QTest::newRow("read-only folder") << Fault::ReadOnlyFolder;
    QTest::newRow("full disk") << Fault::FullDisk;
    QTest::newRow("file-size limit") << Fault::FileSizeLimit;
}

// A picture whose JPEG is far larger than the faulty folders take: noise does not compress.
QImage noisePicture()
{
    QImage picture(300, 300, QImage::Format_ARGB32_Premultiplied);
    std::mt19937 generator(7);
    for (int y = 0; y < picture.height(); ++y) {
        auto* line = reinterpret_cast<quint32*>(picture.scanLine(y));
        for (int x = 0; x < picture.width(); ++x)
            line[x] = 0xff000000u | (generator() & 0xffffffu);
    }
    return picture;
}

} // namespace

Q_DECLARE_METATYPE(Fault)

class SaveFaultsTest : public QObject {
    Q_OBJECT

private slots:
    // The rows run the same for every user: a machine that refuses the namespace fails them.
    void initTestCase() { QVERIFY2(privateMountsProblem.isEmpty(), qPrintable(privateMountsProblem)); }

    // writeNewFile itself: the error, the file gone, its neighbour untouched, the space given back.
    void aFailedWriteLeavesNothing_data() { addFaultRows(); }

    void aFailedWriteLeavesNothing()
    {
        QFETCH(Fault, fault);
        FaultyFolder folder(fault);
        QVERIFY2(folder.problem().isEmpty(), qPrintable(folder.problem()));
        const QString path = folder.filePath(QStringLiteral("result.jpg"));
        try {
            quill::writeNewFile(path, noise(FaultyFolder::kFailingSize, 1));
            QFAIL("the write succeeded");
        } catch (const quill::FileExistsError& error) {
            QFAIL(qPrintable(error.message()));
        } catch (const quill::Error& error) {
            QCOMPARE(error.message(), folder.expectedMessage(QStringLiteral("result.jpg")));
        }
        QCOMPARE(folder.entries(), QStringList{QStringLiteral("kept.txt")});
        QCOMPARE(readFile(folder.filePath(QStringLiteral("kept.txt"))), QByteArray("kept"));
        if (fault != Fault::ReadOnlyFolder) {
            // The partial file's blocks are free again: a small file fits.
            quill::writeNewFile(folder.filePath(QStringLiteral("small.txt")), noise(8 * 1024, 2));
            QCOMPARE(readFile(folder.filePath(QStringLiteral("small.txt"))), noise(8 * 1024, 2));
        }
    }

    // A name that someone else takes between the caller's check and the write is refused whatever
    // it has become, and what is there stays as it was.
    void aNameTakenMeanwhileIsNeverOverwritten_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::newRow("file") << "file";
        QTest::newRow("dangling link") << "dangling link";
        QTest::newRow("link to a file") << "link to a file";
        QTest::newRow("folder") << "folder";
    }

    void aNameTakenMeanwhileIsNeverOverwritten()
    {
        QFETCH(QString, kind);
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("result.txt"));
        const QString target = dir.filePath(QStringLiteral("target.txt"));
        QVERIFY(!QFile::exists(path)); // the caller's check passes...
        if (kind == u"file")
            QVERIFY(writeFile(path, "theirs")); // ...then the name is taken
        else if (kind == u"dangling link")
            QVERIFY(QFile::link(target, path));
        else if (kind == u"link to a file")
            QVERIFY(writeFile(target, "theirs") && QFile::link(target, path));
        else
            QVERIFY(QDir(dir.path()).mkdir(QStringLiteral("result.txt")));

        try {
            quill::writeNewFile(path, "ours");
            QFAIL("the name was written over");
        } catch (const quill::FileExistsError& error) {
            QCOMPARE(error.message(), QStringLiteral("The file \"%1\" exists; it was not overwritten.").arg(path));
        }
        if (kind == u"file")
            QCOMPARE(readFile(path), QByteArray("theirs"));
        else if (kind == u"dangling link")
            QVERIFY(!QFile::exists(target)); // nothing was written through the link
        else if (kind == u"link to a file")
            QCOMPARE(readFile(target), QByteArray("theirs"));
        else
            QVERIFY(QFileInfo(path).isDir());
    }

    // Two writers race for the same name, many times: exactly one wins each round, the other is
    // told the name exists, and the file holds the winner's bytes whole.
    void racingWritersNeverMix()
    {
        QTemporaryDir dir;
        const QByteArray contents[2] = {noise(200 * 1024, 11), noise(200 * 1024, 12)};
        for (int round = 0; round < 50; ++round) {
            const QString path = dir.filePath(QStringLiteral("round-%1.jpg").arg(round));
            std::atomic<int> ready{0};
            int outcome[2] = {-1, -1}; // 1 written, 0 refused as existing, 2 another error
            auto writer = [&](int index) {
                ++ready;
                while (ready.load() < 2) {
                }
                try {
                    quill::writeNewFile(path, contents[index]);
                    outcome[index] = 1;
                } catch (const quill::FileExistsError&) {
                    outcome[index] = 0;
                } catch (...) {
                    outcome[index] = 2;
                }
            };
            std::thread first(writer, 0), second(writer, 1);
            first.join();
            second.join();
            QCOMPARE(outcome[0] + outcome[1], 1);
            QCOMPARE(readFile(path), contents[outcome[0] == 1 ? 0 : 1]);
        }
    }

    // Through the program: "Save As.. (Image)" into a faulty folder shows the error in the message
    // box, leaves no file and keeps the remembered folder; the program goes on, and the next save
    // into a good folder works.
    void aFailedSaveIsShownAndTheProgramGoesOn_data() { addFaultRows(); }

    void aFailedSaveIsShownAndTheProgramGoesOn()
    {
        QFETCH(Fault, fault);
        FaultyFolder folder(fault);
        QVERIFY2(folder.problem().isEmpty(), qPrintable(folder.problem()));
        QTemporaryDir good;
        StartedProgram program;
        QVERIFY(program.started());
        VeqTekst2::ArtBitmap = noisePicture();
        VeqTekst2::RememberedSaveFolder = QStringLiteral("/remembered/");
        program.platform().saveAnswers = {folder.filePath(QStringLiteral("art")), good.filePath(QStringLiteral("art"))};

        Form6->MenuItem2->trigger();
        QCOMPARE(program.platform().messages.size(), 1);
        QCOMPARE(program.platform().messages[0].text, folder.expectedMessage(QStringLiteral("art.jpg")) + u'.');
        QCOMPARE(program.platform().messages[0].caption, QStringLiteral("Error"));
        QCOMPARE(folder.entries(), QStringList{QStringLiteral("kept.txt")});
        QCOMPARE(readFile(folder.filePath(QStringLiteral("kept.txt"))), QByteArray("kept"));
        QCOMPARE(VeqTekst2::RememberedSaveFolder, QStringLiteral("/remembered/"));
        QCOMPARE(quill::programPhase(), quill::ProgramPhase::Running);

        folder.liftSizeLimit();
        Form6->MenuItem2->trigger();
        QCOMPARE(program.platform().messages.size(), 1);
        QCOMPARE(program.platform().saveCalls.size(), 2);
        QCOMPARE(quill::loadPicture(good.filePath(QStringLiteral("art.jpg"))).size(), QSize(300, 300));
        QCOMPARE(VeqTekst2::RememberedSaveFolder, QString()); // the extension was added
        QCOMPARE(quill::programPhase(), quill::ProgramPhase::Running);
    }
};

// Writes one line into a file of /proc/self.
bool writeProcFile(const char* name, const QByteArray& line)
{
    QFile file(QString::fromLatin1(name));
    return file.open(QIODevice::WriteOnly) && file.write(line) == line.size() && file.flush();
}

// A mount namespace of this process alone, with nothing shared back: the test's mounts stay
// invisible to the rest of the machine and end with the process. Root makes one directly; any
// other user first makes a user namespace in which it is root (its own user mapped to 0), which
// gives it the right to mount there, and only there. Empty on success, else why it failed.
QString makePrivateMounts()
{
    if (geteuid() != 0) {
        const uid_t user = geteuid();
        const gid_t group = getegid();
        if (::unshare(CLONE_NEWUSER | CLONE_NEWNS) != 0)
            return QStringLiteral("no private user and mount namespace (") + reason(errno) + u')';
        if (!writeProcFile("/proc/self/setgroups", "deny") || !writeProcFile("/proc/self/uid_map", QByteArray("0 ") + QByteArray::number(user) + " 1")
            || !writeProcFile("/proc/self/gid_map", QByteArray("0 ") + QByteArray::number(group) + " 1"))
            return QStringLiteral("the user namespace's mapping was refused (") + reason(errno) + u')';
    } else if (::unshare(CLONE_NEWNS) != 0) {
        return QStringLiteral("no private mount namespace (") + reason(errno) + u')';
    }
    if (::mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0)
        return QStringLiteral("mounts cannot be made private (") + reason(errno) + u')';
    return {};
}

int main(int argc, char** argv)
{
    privateMountsProblem = makePrivateMounts();
    quill::Application application(argc, argv);
    SaveFaultsTest test;
    return QTest::qExec(&test, argc, argv);
}

#include "test_save_faults.moc"
