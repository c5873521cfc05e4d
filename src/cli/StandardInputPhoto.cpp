/*
 * Copies standard input block by block into a file in a temporary folder, so the whole photo need
 * not fit in memory. The first bytes are gathered until they can show the format; startCopy then
 * creates the file under a fitting name and writes them, and later blocks go straight to it.
 * Whether the file is open tells the loop which of the two stages it is in. An error thrown on the
 * way also removes the folder, since folder_ is already constructed by then.
 */
#include "StandardInputPhoto.h"

#include "Error.h"
#include "PhotoSignature.h"

#include <QDir>

#include <cerrno>
#include <cstring>
#include <unistd.h>

namespace quill {
namespace {

constexpr qsizetype kChunk = 1 << 16;

} // namespace

StandardInputPhoto::StandardInputPhoto(std::FILE* input, qint64 limit)
    : folder_(std::make_unique<QTemporaryDir>(QDir::tempPath() + QStringLiteral("/quillmark-convert-XXXXXX")))
{
    if (!folder_->isValid())
        throw Error(QStringLiteral("cannot make a folder for the photo on standard input: %1").arg(folder_->errorString()));

    QByteArray head;
    QFile spool;
    qint64 total = 0;
    QByteArray chunk(kChunk, Qt::Uninitialized);
    // The descriptor is read directly, past the buffer of `input`, so nothing may have been read
    // through stdio before: bytes held there would be lost.
    const int fd = fileno(input);
    for (;;) {
        const ssize_t got = ::read(fd, chunk.data(), size_t(chunk.size()));
        if (got < 0) {
            if (errno == EINTR)
                continue;
            throw Error(QStringLiteral("cannot read standard input: %1").arg(QString::fromLocal8Bit(std::strerror(errno))));
        }
        if (got == 0)
            break;
        total += got;
        // Tested before the block is kept, so the file never grows past the limit; input of
        // exactly `limit` bytes is accepted.
        if (total > limit)
            throw Error(QStringLiteral("standard input holds more than %1 bytes, more than a photo may take")
                            .arg(limit));
        if (!spool.isOpen()) {
            // The first read decides the name; a pipe may give fewer bytes than a signature at first.
            head += QByteArrayView(chunk.constData(), got);
            if (head.size() < 8)
                continue;
            // head includes the current block: reads of 3 and then 65536 bytes give 65539 bytes,
            // all written here. The block must not be written a second time below.
            startCopy(spool, head);
            continue;
        }
        if (spool.write(chunk.constData(), got) != got)
            throw Error(QStringLiteral("cannot keep the photo from standard input: %1").arg(spool.errorString()));
    }
    if (!spool.isOpen()) {
        if (head.isEmpty())
            throw Error(QStringLiteral("standard input is empty: no photo to read"));
        // Input that ended before 8 bytes came is judged by the few it has.
        startCopy(spool, head);
    }
    // QFile buffers its writes, so a full disk may show only here; left to the destructor, the
    // failure would go unnoticed.
    if (!spool.flush())
        throw Error(QStringLiteral("cannot keep the photo from standard input: %1").arg(spool.errorString()));
}

void StandardInputPhoto::startCopy(QFile& copy, const QByteArray& head)
{
    const QLatin1StringView extension = extensionBySignature(head);
    if (extension.isEmpty())
        throw Error(QStringLiteral("standard input holds no photo: its first bytes are none of JPEG, PNG, GIF, BMP, "
                                   "TIFF, ICO or JPEG XR"));
    path_ = folder_->filePath(QStringLiteral("stdin.") + extension);
    copy.setFileName(path_);
    if (!copy.open(QIODevice::WriteOnly | QIODevice::NewOnly) || copy.write(head) != head.size())
        throw Error(QStringLiteral("cannot keep the photo from standard input: %1").arg(copy.errorString()));
}

} // namespace quill
