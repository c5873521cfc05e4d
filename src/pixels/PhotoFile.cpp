#include "PhotoFile.h"

#include "Error.h"
#include "FileNames.h"

#include <QFile>
#include <QFileInfo>

#include <cerrno>
#include <cstring>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace quill {
namespace {

// The system's reason, in the words QFile gives it.
QString reasonOf(int error)
{
    return QString::fromLocal8Bit(std::strerror(error));
}

// A folder: QFile refuses to open it, in its own words.
[[noreturn]] void refuseFolder(const QString& path)
{
    QFile folder(path);
    folder.open(QIODevice::ReadOnly);
    throw errors::cannotOpenFile(path, folder.errorString());
}

} // namespace

bool isRegularFile(const QString& path)
{
    struct stat status {};
    return ::stat(fileNameBytes(path).constData(), &status) == 0 && S_ISREG(status.st_mode);
}

void requirePhotoFile(const QString& path)
{
    struct stat status {};
    if (::stat(fileNameBytes(path).constData(), &status) != 0)
        return;
    if (S_ISDIR(status.st_mode))
        refuseFolder(path);
    if (!S_ISREG(status.st_mode))
        throw errors::loadingBitmapFailed(path);
}

QByteArray readPhotoFile(const QString& path, qint64 mostBytes)
{
    requirePhotoFile(path);
    // Not blocking: should the name have become a FIFO since the check, the open still returns.
    const int file = ::open(fileNameBytes(path).constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (file < 0)
        throw errors::cannotOpenFile(path, reasonOf(errno));
    struct stat status {};
    if (::fstat(file, &status) != 0 || !S_ISREG(status.st_mode) || status.st_size > mostBytes) {
        ::close(file);
        throw errors::loadingBitmapFailed(path);
    }
    // The size taken once: a file that grows while it is read is read to that size.
    QByteArray bytes(qsizetype(status.st_size), Qt::Uninitialized);
    qsizetype done = 0;
    while (done < bytes.size()) {
        const ssize_t got = ::read(file, bytes.data() + done, size_t(bytes.size() - done));
        if (got < 0 && errno == EINTR)
            continue;
        if (got <= 0)
            break;
        done += got;
    }
    const int readError = done < bytes.size() ? errno : 0;
    ::close(file);
    if (readError != 0)
        throw errors::cannotOpenFile(path, reasonOf(readError));
    bytes.truncate(done); // shrunk while read: what there was
    return bytes;
}

} // namespace quill
