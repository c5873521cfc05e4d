#include "NewFile.h"

#include <QFile>
#include <QSaveFile>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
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
    if (error != 0) {
        ::unlink(name.constData());
        throw cannotWriteFile(path, systemReason(error));
    }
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
