#pragma once

#include "Error.h"

#include <QByteArray>
#include <QString>

namespace quill {

// Thrown when the name to write already exists: nothing was touched.
class FileExistsError : public Error {
public:
    explicit FileExistsError(const QString& path);
};

// Writes `bytes` into a new file `path`, which gets its name only once whole (a process killed
// part-way leaves no file or the whole one). Never overwrites: an existing name,
// also one that appears at the last moment, throws FileExistsError. A failed write removes
// what was partly written and throws; no half file remains.
void writeNewFile(const QString& path, const QByteArray& bytes);

// True when `path` names an existing character device or pipe (symbolic links followed), such as
// /dev/null, a terminal or /dev/stdout on a pipe: writing there streams into it and replaces no
// file. A block device is no stream: it holds data.
bool isStreamTarget(const QString& path);

// Writes `bytes` into the existing character device or pipe `path`; nothing is created. Should it
// have become a file or folder meanwhile, throws FileExistsError and touches nothing.
void writeToStream(const QString& path, const QByteArray& bytes);

// Replaces `path` as a whole (written beside it, then renamed over it): on failure the old
// file stays as it was.
void replaceFile(const QString& path, const QByteArray& bytes);

} // namespace quill
