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

} // namespace quill
