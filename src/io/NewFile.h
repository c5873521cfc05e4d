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

// Writes `bytes` into a new file `path`, which gets its name only once whole and on the disk
// (flushed first, the folder after): a process killed part-way leaves no file or the whole
// one, at most a temporary file whose name says so. Never overwrites: an existing name, also one
// that appears at the last moment, throws FileExistsError. A failed write removes what was
// partly written and throws, naming the file and the system's reason; no half file remains.
// The file has the modes of any new file (0666 less the umask). On every file system: unnamed
// until whole where it has such files and /proc is there; else written under a temporary name
// beside it and renamed without replacing, or linked; else (FAT, exFAT) renamed once its name is
// seen to be free, under a lock every run of ours takes on the folder.
void writeNewFile(const QString& path, const QByteArray& bytes);

// True when something has the name `path`: a file, a folder, a device, also a dangling symbolic link.
bool nameTaken(const QString& path);

// True when `path` names an existing character device or pipe (symbolic links followed), such as
// /dev/null, a terminal or /dev/stdout on a pipe: writing there streams into it and replaces no
// file. A block device is no stream: it holds data.
bool isStreamTarget(const QString& path);

// Writes `bytes` into the existing character device or pipe `path`; nothing is created. Should it
// have become a file or folder meanwhile, throws FileExistsError and touches nothing.
void writeToStream(const QString& path, const QByteArray& bytes);

// Replaces `path` as a whole (written beside it, flushed, then renamed over it): on failure the
// old file stays as it was. A symbolic link is itself replaced, never the file it points to;
// a file keeps its permission bits.
void replaceFile(const QString& path, const QByteArray& bytes);

} // namespace quill
