/*
 * Copies the photo on standard input into a file in a new temporary folder, with an extension
 * chosen from its first bytes. The constructor clears leftovers of killed runs, makes the folder
 * and calls readAll, which opens the copy through startCopy and passes later chunks to write.
 * removeCopy undoes this after a failure and at destruction. The lock startCopy takes is what
 * removeKilledRunsCopies tests in other runs.
 */
#include "StandardInputPhoto.h"

#include "Error.h"
#include "PhotoSignature.h"

#include <QDir>
#include <QFile>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace quill {
namespace {

constexpr qsizetype kChunk = 1 << 16;
constexpr char kFolderPrefix[] = "quillmark-convert-";

Error cannotKeep(int error)
{
    return Error(QStringLiteral("cannot keep the photo from standard input: %1").arg(errors::systemReason(error)));
}

// The copies SIGKILL left: our private folders in `temporary`, of this user, older than this
// run, whose copy no live run holds locked. Only a stdin.* file is removed from one, then it.
void removeKilledRunsCopies(const QByteArray& temporary)
{
    DIR* entries = ::opendir(temporary.constData());
    // Clearing up is best effort: errors in this function are passed over and do not stop the run.
    if (entries == nullptr)
        return;
    timespec now{};
    ::clock_gettime(CLOCK_REALTIME, &now);
    while (const dirent* entry = ::readdir(entries)) {
        // sizeof counts the closing NUL, hence the 1 taken off.
        if (std::strncmp(entry->d_name, kFolderPrefix, sizeof kFolderPrefix - 1) != 0)
            continue;
        const QByteArray folder = temporary + '/' + entry->d_name;
        struct stat status {};
        // lstat does not follow a link that bears the prefix. Folders changed within about a
        // second are left alone: with now at 1000, one of 999 is passed over and one of 998 is
        // looked into.
        if (::lstat(folder.constData(), &status) != 0 || !S_ISDIR(status.st_mode) || status.st_uid != ::geteuid()
            || status.st_mtim.tv_sec >= now.tv_sec - 1)
            continue;
        if (DIR* inside = ::opendir(folder.constData())) {
            while (const dirent* file = ::readdir(inside)) {
                if (std::strncmp(file->d_name, "stdin.", 6) != 0)
                    continue;
                const QByteArray copy = folder + '/' + file->d_name;
                // O_NOFOLLOW refuses a link, and O_NONBLOCK keeps the open from waiting on a FIFO.
                const int fd = ::open(copy.constData(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
                // The kernel drops a flock when its holder dies, even by SIGKILL, so getting the
                // lock means no run holds the copy. If it is refused, the file stays and the rmdir
                // below fails on the folder.
                if (fd >= 0 && ::flock(fd, LOCK_EX | LOCK_NB) == 0)
                    ::unlink(copy.constData());
                if (fd >= 0)
                    ::close(fd);
            }
            ::closedir(inside);
        }
        ::rmdir(folder.constData()); // only once empty
    }
    ::closedir(entries);
}

} // namespace

StandardInputPhoto::StandardInputPhoto(std::FILE* input, qint64 limit)
{
    const QByteArray temporary = QFile::encodeName(QDir::tempPath());
    removeKilledRunsCopies(temporary);
    // mkdtemp replaces the six X in place, so folder_ holds the real name afterwards.
    folder_ = temporary + '/' + kFolderPrefix + "XXXXXX";
    if (::mkdtemp(folder_.data()) == nullptr)
        throw Error(QStringLiteral("cannot make a folder for the photo on standard input: %1")
                        .arg(errors::systemReason(errno)));
    folderInFlight_ = std::make_unique<InFlightTemporary>(folder_, InFlightTemporary::Kind::Folder);
    try {
        readAll(input, limit);
    } catch (...) {
        // A constructor that throws never reaches the destructor, so the copy and its folder must
        // be removed here.
        removeCopy();
        throw;
    }
}

void StandardInputPhoto::readAll(std::FILE* input, qint64 limit)
{
    QByteArray head;
    qint64 total = 0;
    QByteArray chunk(kChunk, Qt::Uninitialized);
    const int fd = fileno(input);
    for (;;) {
        // Reads the descriptor directly, so bytes already taken into the stream's buffer would be
        // missed: nothing may have read from input before.
        const ssize_t got = ::read(fd, chunk.data(), size_t(chunk.size()));
        if (got < 0) {
            if (errno == EINTR)
                continue;
            throw Error(QStringLiteral("cannot read standard input: %1").arg(errors::systemReason(errno)));
        }
        if (got == 0)
            break;
        total += got;
        // Checked before the chunk is stored. A photo of exactly limit bytes passes, one byte more
        // throws.
        if (total > limit)
            throw Error(QStringLiteral("standard input holds more than %1 bytes, more than a photo may take")
                            .arg(limit));
        if (fd_ < 0) {
            // The first read decides the name; a pipe may give fewer bytes than a signature at first.
            head += QByteArrayView(chunk.constData(), got);
            if (head.size() < 8)
                continue;
            // head already contains this chunk, so falling through to write would store it twice.
            // With reads of 3 and then 5 bytes, the copy starts at the second with all 8.
            startCopy(head);
            continue;
        }
        write(chunk.constData(), got);
    }
    // The input ended before 8 bytes came; what there is still gets its signature tested.
    if (fd_ < 0) {
        if (head.isEmpty())
            throw Error(QStringLiteral("standard input is empty: no photo to read"));
        startCopy(head);
    }
}

StandardInputPhoto::~StandardInputPhoto()
{
    removeCopy();
}

void StandardInputPhoto::removeCopy()
{
    // fd_ tells whether there is a copy. The name goes before the descriptor is closed, so the
    // copy stays locked as long as it can be found, and the file goes before the folder, since
    // rmdir takes only an empty one.
    if (fd_ >= 0) {
        ::unlink(QFile::encodeName(path_).constData());
        ::close(fd_);
        fd_ = -1;
    }
    copyInFlight_.reset();
    ::rmdir(folder_.constData());
}

void StandardInputPhoto::startCopy(const QByteArray& head)
{
    const QLatin1StringView extension = extensionBySignature(head);
    if (extension.isEmpty())
        throw Error(QStringLiteral("standard input holds no photo: its first bytes are none of JPEG, PNG, GIF, BMP, "
                                   "TIFF, ICO or JPEG XR"));
    const QByteArray copy = folder_ + "/stdin." + QByteArray(extension.data(), extension.size());
    copyInFlight_ = std::make_unique<InFlightTemporary>(copy);
    // O_EXCL refuses a name that already exists, and 0600 keeps the copy to this user.
    fd_ = ::open(copy.constData(), O_CREAT | O_EXCL | O_RDWR | O_CLOEXEC, 0600);
    if (fd_ < 0)
        throw cannotKeep(errno);
    // Set before the first write, because removeCopy needs path_ if that write fails.
    path_ = QFile::decodeName(copy);
    ::flock(fd_, LOCK_EX | LOCK_NB); // tells later runs that this copy is alive
    write(head.constData(), head.size());
}

void StandardInputPhoto::write(const char* data, qsizetype size)
{
    while (size > 0) {
        // A write may take fewer bytes than asked, so the loop goes on with the rest.
        const ssize_t written = ::write(fd_, data, size_t(size));
        if (written < 0 && errno == EINTR)
            continue;
        if (written < 0)
            throw cannotKeep(errno);
        data += written;
        size -= written;
    }
}

} // namespace quill
