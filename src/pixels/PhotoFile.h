#pragma once

#include <QByteArray>
#include <QString>

namespace quill {

// True when `path` names a regular file, after symbolic links. A FIFO would block the open, a
// device (/dev/zero) never ends, a socket cannot be read: none is opened as a photo.
bool isRegularFile(const QString& path);

// Refuses a path that is not a regular file with "Loading bitmap failed (path).", before anything
// opens it. A folder gets the file-open error, as opening it does.
void requirePhotoFile(const QString& path);

// The bytes of the photo file at `path`: never more than the file's size, and none of a file that
// is not a regular one (checked on the opened file too, so a file swapped for a FIFO after the
// check above cannot block). Throws quill::Error: the file-open error when it cannot be opened,
// "Loading bitmap failed (path)." when it is not a regular file or holds more than `mostBytes`.
QByteArray readPhotoFile(const QString& path, qint64 mostBytes);

} // namespace quill
