#include "NewFile.h"

#include "FileNames.h"
#include "TemporaryFiles.h"

#include <QFile>
#include <QFileInfo>

#include <cerrno>
#include <functional>
#include <optional>
#include <cstdio>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace quill {
namespace {

QString reason(int error)
{
    return errors::systemReason(error);
}

// Closes its descriptor when it goes.
class Descriptor {
public:
    explicit Descriptor(int fd) : fd_(fd) {}
    ~Descriptor()
    {
        if (fd_ >= 0)
            ::close(fd_);
    }
    Descriptor(const Descriptor&) = delete;
    Descriptor& operator=(const Descriptor&) = delete;
    int get() const { return fd_; }
    // Closes now; 0 or the error.
    int close()
    {
        const int fd = fd_;
        fd_ = -1;
        return ::close(fd) == 0 ? 0 : errno;
    }

private:
    int fd_;
};

// Writes every byte; 0 or the error.
int writeAll(int fd, const QByteArray& bytes)
{
    const char* data = bytes.constData();
    qsizetype left = bytes.size();
    while (left > 0) {
        const ssize_t written = ::write(fd, data, size_t(left));
        if (written < 0) {
            if (errno == EINTR)
                continue;
            return errno;
        }
        data += written;
        left -= written;
    }
    return 0;
}

// True when the file system cannot do what was asked at all, as opposed to failing at it.
bool unsupported(int error)
{
    return error == EINVAL || error == ENOSYS || error == EOPNOTSUPP || error == ENOTTY;
}

// Writes the data and flushes it to the disk: a file gets its name only once its bytes are there,
// so that a power cut never leaves a named file without them. 0 or the error.
int writeDurably(int fd, const QByteArray& bytes)
{
    if (const int error = writeAll(fd, bytes); error != 0)
        return error;
    if (::fsync(fd) != 0 && !unsupported(errno))
        return errno;
    return 0;
}

// Flushes the folder, so that the new name is on the disk too.
void syncFolder(const QByteArray& folder, const QString& path)
{
    Descriptor fd(::open(folder.constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (fd.get() < 0 || (::fsync(fd.get()) != 0 && !unsupported(errno)))
        throw errors::cannotWriteFile(path, reason(errno));
}

// The unnamed file can only be linked in through /proc (linkat's AT_EMPTY_PATH needs a privilege
// users lack); a container or chroot without /proc takes the named way.
bool canLinkUnnamedFiles()
{
    return ::access("/proc/self/fd", X_OK) == 0;
}

// Gives the whole temporary file its name, which must not exist (EEXIST otherwise). Renamed
// without replacing; on a file system that cannot, linked (a hard link never replaces either);
// on one with neither (FAT, exFAT), renamed once the name is seen to be free, under a lock on
// the folder that every run of ours takes, so our own runs never race there. 0 or the error.
int nameWithoutReplacing(const QByteArray& temporary, const QByteArray& folder, const QByteArray& name)
{
    if (::renameat2(AT_FDCWD, temporary.constData(), AT_FDCWD, name.constData(), RENAME_NOREPLACE) == 0)
        return 0;
    if (!unsupported(errno))
        return errno;
    if (::link(temporary.constData(), name.constData()) == 0)
        return 0; // the temporary name is removed by the caller
    if (errno != EPERM && !unsupported(errno))
        return errno;
    Descriptor lock(::open(folder.constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (lock.get() < 0)
        return errno;
    while (::flock(lock.get(), LOCK_EX) != 0)
        if (errno != EINTR)
            break; // no locks here: the check below still holds against everything but a race
    struct stat status {};
    if (::lstat(name.constData(), &status) == 0)
        return EEXIST;
    if (errno != ENOENT)
        return errno;
    return ::rename(temporary.constData(), name.constData()) == 0 ? 0 : errno;
}

// Gives the file the permission bits `mode`, where they are not already its own (a file system
// without permissions has the same for every file, and may refuse to set them). 0 or the error.
int keepMode(int fd, mode_t mode)
{
    struct stat status {};
    if (::fstat(fd, &status) != 0)
        return errno;
    if ((status.st_mode & 07777) == mode)
        return 0;
    return ::fchmod(fd, mode) == 0 ? 0 : errno;
}

// Writes `bytes` into a fresh temporary file beside `path` and hands it to `name`, which gives it
// its name (0 or the error). The temporary file is removed in every case, also by a signal.
// `mode`: the permission bits to give it, if not those of a new file.
void writeThroughTemporary(const QString& path, const QByteArray& folder, const QByteArray& bytes,
                           std::optional<mode_t> mode,
                           const std::function<int(const QByteArray&)>& name)
{
    QByteArray temporary;
    int error = EEXIST;
    for (int attempt = 0; attempt < 16 && error == EEXIST; ++attempt) {
        temporary = temporaryNameIn(folder);
        const InFlightTemporary inFlight(temporary);
        // 0666 less the umask, as any new file.
        Descriptor fd(::open(temporary.constData(), O_CREAT | O_EXCL | O_WRONLY | O_NOFOLLOW | O_CLOEXEC, 0666));
        if (fd.get() < 0) {
            error = errno;
            continue;
        }
        // Tells the leftovers' cleaning of other runs that this file is alive; where the file
        // system has no locks, its age alone tells them.
        ::flock(fd.get(), LOCK_EX | LOCK_NB);
        error = mode ? keepMode(fd.get(), *mode) : 0;
        if (error == 0)
            error = writeDurably(fd.get(), bytes);
        if (error == 0)
            error = name(temporary);
        if (const int closed = fd.close(); error == 0)
            error = closed;
        ::unlink(temporary.constData()); // gone already when it was renamed
        if (error == 0)
            return;
        if (error == EEXIST)
            throw FileExistsError(path);
        throw errors::cannotWriteFile(path, reason(error));
    }
    throw errors::cannotCreateFile(path, reason(error));
}

// A character device (a terminal, /dev/null) or a pipe. A block device is a disk: writing there
// would overwrite what it holds.
bool isStream(mode_t mode)
{
    return S_ISCHR(mode) || S_ISFIFO(mode);
}

QByteArray folderOf(const QString& path)
{
    return fileNameBytes(QFileInfo(path).path());
}

} // namespace

FileExistsError::FileExistsError(const QString& path)
    : Error(QStringLiteral("The file \"%1\" exists; it was not overwritten.").arg(path))
{
}

void writeNewFile(const QString& path, const QByteArray& bytes)
{
    const QByteArray name = fileNameBytes(path);
    const QByteArray folder = folderOf(path);
    removeLeftoverTemporaries(folder);
    // Best, a file without a name in the target's folder, given its name only once it is whole: a
    // process killed part-way leaves nothing.
    if (canLinkUnnamedFiles()) {
        Descriptor fd(::open(folder.constData(), O_TMPFILE | O_WRONLY | O_CLOEXEC, 0666));
        if (fd.get() >= 0) {
            int error = writeDurably(fd.get(), bytes);
            if (error == 0) {
                const QByteArray descriptor = "/proc/self/fd/" + QByteArray::number(fd.get());
                if (::linkat(AT_FDCWD, descriptor.constData(), AT_FDCWD, name.constData(), AT_SYMLINK_FOLLOW) != 0)
                    error = errno;
            }
            if (const int closed = fd.close(); error == 0)
                error = closed;
            if (error == EEXIST)
                throw FileExistsError(path);
            if (error != 0)
                throw errors::cannotWriteFile(path, reason(error));
            syncFolder(folder, path);
            return;
        }
        if (errno != EOPNOTSUPP && errno != EISDIR && errno != EINVAL)
            throw errors::cannotCreateFile(path, reason(errno));
    }
    // Else a named temporary file beside it, which signals and the next run remove.
    writeThroughTemporary(path, folder, bytes, std::nullopt,
                          [&](const QByteArray& temporary) { return nameWithoutReplacing(temporary, folder, name); });
    syncFolder(folder, path);
}

void replaceFile(const QString& path, const QByteArray& bytes)
{
    const QByteArray name = fileNameBytes(path);
    const QByteArray folder = folderOf(path);
    removeLeftoverTemporaries(folder);
    // A file keeps its permissions; a symbolic link is replaced itself, never followed, so the new
    // file gets a new file's.
    struct stat status {};
    std::optional<mode_t> mode;
    if (::lstat(name.constData(), &status) == 0 && S_ISREG(status.st_mode))
        mode = status.st_mode & 07777;
    writeThroughTemporary(path, folder, bytes, mode, [&](const QByteArray& temporary) {
        return ::rename(temporary.constData(), name.constData()) == 0 ? 0 : errno;
    });
    syncFolder(folder, path);
}

bool nameTaken(const QString& path)
{
    struct stat status {};
    return ::lstat(fileNameBytes(path).constData(), &status) == 0;
}

bool isStreamTarget(const QString& path)
{
    struct stat status {};
    return ::stat(fileNameBytes(path).constData(), &status) == 0 && isStream(status.st_mode);
}

void writeToStream(const QString& path, const QByteArray& bytes)
{
    // No O_CREAT and no O_TRUNC: opening changes nothing, and what was opened is checked before
    // the first byte is written.
    Descriptor fd(::open(fileNameBytes(path).constData(), O_WRONLY | O_NOCTTY | O_CLOEXEC));
    if (fd.get() < 0)
        throw errors::cannotCreateFile(path, reason(errno));
    struct stat status {};
    if (::fstat(fd.get(), &status) != 0 || !isStream(status.st_mode))
        throw FileExistsError(path);
    int error = writeAll(fd.get(), bytes);
    if (const int closed = fd.close(); error == 0)
        error = closed;
    if (error != 0)
        throw errors::cannotWriteFile(path, reason(error));
}

} // namespace quill
