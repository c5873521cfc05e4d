#include "PhotoSource.h"

#include "Error.h"
#include "FileNames.h"
#include "PhotoFile.h"

#include <atomic>
#include <cerrno>
#include <cstring>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace quill {
namespace {

std::atomic<qint64> opened{0};
std::atomic<qint64> readBytes{0};
std::atomic<PhotoSource::BeforeOpen> beforeOpen{nullptr};

// Closes the descriptor however the read ends.
struct Descriptor {
    int fd;
    ~Descriptor() { ::close(fd); }
};

} // namespace

PhotoSource PhotoSource::read(const QString& path, qint64 mostBytes)
{
    // A name that is no regular file now is not opened at all: opening a device may do something.
    requirePhotoFile(path);
    if (const BeforeOpen hook = beforeOpen.load())
        hook(path);
    // Not blocking and no terminal taken: should the name have become a FIFO or a device since
    // the check, the open still returns, and fstat below refuses it.
    const int fd = ::open(fileNameBytes(path).constData(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (fd < 0)
        throw errors::cannotOpenFile(path, errors::systemReason(errno));
    const Descriptor file{fd};
    ++opened;
    struct stat status {};
    if (::fstat(fd, &status) != 0)
        throw errors::cannotOpenFile(path, errors::systemReason(errno));
    if (S_ISDIR(status.st_mode))
        requirePhotoFile(path); // a folder: the file-open error in QFile's words
    if (!S_ISREG(status.st_mode) || status.st_size > mostBytes)
        throw errors::loadingBitmapFailed(path);
    // The size taken once: a file that grows while it is read is read to that size.
    QByteArray bytes(qsizetype(status.st_size), Qt::Uninitialized);
    qsizetype done = 0;
    while (done < bytes.size()) {
        const ssize_t got = ::read(fd, bytes.data() + done, size_t(bytes.size() - done));
        if (got < 0 && errno == EINTR)
            continue;
        if (got < 0)
            throw errors::cannotOpenFile(path, errors::systemReason(errno));
        if (got == 0)
            break; // shrunk while read: what there was
        done += got;
    }
    readBytes += done;
    bytes.truncate(done);
    return PhotoSource(path, std::move(bytes));
}

qint64 PhotoSource::filesOpened()
{
    return opened.load();
}

qint64 PhotoSource::bytesRead()
{
    return readBytes.load();
}

void PhotoSource::setBeforeOpen(BeforeOpen hook)
{
    beforeOpen.store(hook);
}

} // namespace quill
