#pragma once

#include "DecodeLimits.h"

#include <QFile>
#include <QString>
#include <QTemporaryDir>

#include <cstdio>
#include <memory>

namespace quill {

// A photo given as "-": standard input copied into a private folder (only the user can enter
// it), named stdin.EXT after the format its first bytes show, so that the loader, which goes by
// the name, reads it as any photo. The folder goes with the object.
class StandardInputPhoto {
public:
    // Reads `input` to its end. Throws quill::Error when it is empty, holds no known photo
    // format, or holds more than `limit` bytes (by default what one decode may take): then it
    // stops reading there.
    explicit StandardInputPhoto(std::FILE* input, qint64 limit = kDecodeByteBudget);

    const QString& path() const { return path_; }

private:
    // Names the copy after the format `head` shows, creates it and writes `head` into it.
    void startCopy(QFile& copy, const QByteArray& head);

    std::unique_ptr<QTemporaryDir> folder_;
    QString path_;
};

} // namespace quill
