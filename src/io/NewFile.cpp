#include "NewFile.h"

#include <QFile>
#include <QSaveFile>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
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

// Writes all of `bytes` to `fd` and closes it; the error number of the first failure, or 0.
int writeAllAndClose(int fd, const QByteArray& bytes)
{
    const char* data = bytes.constData();
    qsizetype left = bytes.size();
    int error = 0;
    while (left > 0) {
        const ssize_t written = ::write(fd, data, size_t(left));
        if (written < 0) {
            if (errno == EINTR)
                continue;
            error = errno;
            break;
        }
        data += written;
        left -= written;
    }
    if (::close(fd) != 0 && error == 0)
        error = errno;
    return error;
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
    const QByteArray name = QFile::encodeName(path);
    const int fd = ::open(name.constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    if (fd < 0) {
        const int error = errno;
        if (error == EEXIST)
            throw FileExistsError(path);
        throw errors::cannotCreateFile(path, systemReason(error));
    }

    const int error = writeAllAndClose(fd, bytes);
    if (error != 0) {
        ::unlink(name.constData());
        throw cannotWriteFile(path, systemReason(error));
    }
}

bool isStreamTarget(const QString& path)
{
    struct stat status {};
    return ::stat(QFile::encodeName(path).constData(), &status) == 0 && isStream(status.st_mode);
}

void writeToStream(const QString& path, const QByteArray& bytes)
{
    // No O_CREAT and no O_TRUNC: opening changes nothing, and what was opened is checked before
    // the first byte is written.
    const int fd = ::open(QFile::encodeName(path).constData(), O_WRONLY | O_NOCTTY | O_CLOEXEC);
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
