#include "NewFile.h"

#include "FileNames.h"

#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

namespace quill {
namespace {

QString systemReason(int error)
{
    return QString::fromLocal8Bit(std::strerror(error));
}

Error cannotWriteFile(const QString& path, const QString& reason)
{
    return Error(QStringLiteral("Cannot write file \"%1\". %2").arg(path, reason));
}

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

// Writes all of `bytes` to `fd` and closes it; the error number of the first failure, or 0.
int writeAllAndClose(int fd, const QByteArray& bytes)
{
    int error = writeAll(fd, bytes);
    if (::close(fd) != 0 && error == 0)
        error = errno;
    return error;
}

// Links the written file to `name`, which must not exist (EEXIST otherwise): the unnamed file
// through its descriptor, or the named one; 0 or the error.
int giveName(int fd, const QByteArray& temporary, const QByteArray& name)
{
    if (!temporary.isEmpty())
        return ::link(temporary.constData(), name.constData()) == 0 ? 0 : errno;
    const QByteArray descriptor = "/proc/self/fd/" + QByteArray::number(fd);
    return ::linkat(AT_FDCWD, descriptor.constData(), AT_FDCWD, name.constData(), AT_SYMLINK_FOLLOW) == 0 ? 0 : errno;
}

// A character device (a terminal, /dev/null) or a pipe. A block device is a disk: writing there
// would overwrite what it holds.
bool isStream(mode_t mode)
{
    return S_ISCHR(mode) || S_ISFIFO(mode);
}

} // namespace

FileExistsError::FileExistsError(const QString& path)
    : Error(QStringLiteral("The file \"%1\" exists; it was not overwritten.").arg(path))
{
}

void writeNewFile(const QString& path, const QByteArray& bytes)
{
    const QByteArray name = fileNameBytes(path);
    // The bytes go into a file without a name in the target's folder, which is given its name only
    // once it is whole: a process killed part-way leaves no file or the whole one, nothing else.
    const QByteArray folder = fileNameBytes(QFileInfo(path).path());
    int fd = ::open(folder.constData(), O_TMPFILE | O_WRONLY | O_CLOEXEC, 0666);
    QByteArray temporary; // a file system without unnamed files: a named one beside the target
    if (fd < 0 && (errno == EOPNOTSUPP || errno == EISDIR || errno == EINVAL)) {
        temporary = folder + "/.quillmark-XXXXXX";
        fd = ::mkostemp(temporary.data(), O_CLOEXEC);
        if (fd >= 0)
            ::fchmod(fd, 0644); // mkostemp's 0600 would hide the file from its reader
    }
    if (fd < 0)
        throw errors::cannotCreateFile(path, systemReason(errno));

    int error = writeAll(fd, bytes);
    if (error == 0)
        error = giveName(fd, temporary, name);
    if (::close(fd) != 0 && error == 0)
        error = errno;
    if (!temporary.isEmpty())
        ::unlink(temporary.constData());
    if (error == EEXIST)
        throw FileExistsError(path);
    if (error != 0)
        throw cannotWriteFile(path, systemReason(error));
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
    const int fd = ::open(fileNameBytes(path).constData(), O_WRONLY | O_NOCTTY | O_CLOEXEC);
    if (fd < 0)
        throw errors::cannotCreateFile(path, systemReason(errno));
    struct stat status {};
    if (::fstat(fd, &status) != 0 || !isStream(status.st_mode)) {
        ::close(fd);
        throw FileExistsError(path);
    }
    if (const int error = writeAllAndClose(fd, bytes); error != 0)
        throw cannotWriteFile(path, systemReason(error));
}

void replaceFile(const QString& path, const QByteArray& bytes)
{
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        throw errors::cannotCreateFile(path, file.errorString());
    if (file.write(bytes) != bytes.size() || !file.commit())
        throw cannotWriteFile(path, file.errorString());
}

} // namespace quill
