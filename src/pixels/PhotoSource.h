#pragma once

#include "DecodeLimits.h"

#include <QByteArray>
#include <QString>

namespace quill {

// A photo's bytes, read from its file once: every decoder and every pass over the photo (the
// survey, the size claims, the orientation, the decode, a reduced retry) reads these bytes, never
// the file again. Copies share the bytes.
class PhotoSource {
public:
    // Opens `path` once, without blocking, checks the opened file with fstat (so a name swapped
    // for a FIFO or a device after any earlier check cannot block or redirect the read) and reads
    // it whole, never past the size fstat gave. Throws quill::Error: the file-open error when it
    // cannot be opened or read (a folder: as opening it does), "Loading bitmap failed (path)."
    // when it is not a regular file or holds more than `mostBytes`.
    static PhotoSource read(const QString& path, qint64 mostBytes = kDecodeByteBudget);

    // Bytes that came another way (standard input), known by `path` (whose extension names the
    // format).
    PhotoSource(QString path, QByteArray bytes) : path_(std::move(path)), bytes_(std::move(bytes)) {}

    const QString& path() const { return path_; }
    const QByteArray& bytes() const { return bytes_; }

    // Photo files opened by read() in this process, and the bytes read from them: what the tests
    // count to see that each photo is read once.
    static qint64 filesOpened();
    static qint64 bytesRead();

    // A seam for tests: called by read() after its check of the name and before it opens the file,
    // where a file could be swapped under it. Null (the default) calls nothing.
    using BeforeOpen = void (*)(const QString& path);
    static void setBeforeOpen(BeforeOpen hook);

private:
    QString path_;
    QByteArray bytes_;
};

} // namespace quill
