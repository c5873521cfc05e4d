#pragma once

#include "DecodeLimits.h"
#include "TemporaryFiles.h"

#include <QByteArray>
#include <QString>

#include <cstdio>
#include <memory>

namespace quill {

// A photo given as "-": standard input copied into a private folder (only the user can enter
// it), named stdin.EXT after the format its first bytes show, so that the loader, which goes by
// the name, reads it as any photo. The folder goes with the object, and with the process on
// SIGINT, SIGTERM or SIGHUP; what a SIGKILL leaves is removed by the next run that reads one.
class StandardInputPhoto {
public:
    // Reads `input` to its end. Throws quill::Error when it is empty, holds no known photo
    // format, or holds more than `limit` bytes (by default what one decode may take): then it
    // stops reading there.
    explicit StandardInputPhoto(std::FILE* input, qint64 limit = kDecodeByteBudget);
    ~StandardInputPhoto();
    StandardInputPhoto(const StandardInputPhoto&) = delete;
    StandardInputPhoto& operator=(const StandardInputPhoto&) = delete;

    const QString& path() const { return path_; }

private:
    void readAll(std::FILE* input, qint64 limit);
    void removeCopy();
    // Names the copy after the format `head` shows, creates it and writes `head` into it.
    void startCopy(const QByteArray& head);
    void write(const char* data, qsizetype size);

    QByteArray folder_;
    std::unique_ptr<InFlightTemporary> folderInFlight_;
    std::unique_ptr<InFlightTemporary> copyInFlight_;
    QString path_;
    int fd_ = -1;
};

} // namespace quill
