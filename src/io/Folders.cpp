/*
 * Creates a folder path from the top down with one mkdir per prefix, so that each parent exists
 * before its child; an empty path does nothing.
 */
#include "Folders.h"

#include "Error.h"
#include "FileNames.h"

#include <cerrno>
#include <sys/stat.h>

namespace quill {

void makeFolders(const QString& path)
{
    const QByteArray bytes = fileNameBytes(path);
    // Each prefix that ends before a "/", then the whole path.
    for (qsizetype end = 1; end <= bytes.size(); ++end) {
        if (end < bytes.size() && bytes[end] != '/')
            continue;
        const QByteArray folder = bytes.left(end);
        if (::mkdir(folder.constData(), 0777) == 0)
            continue;
        // Saved at once, because the stat below can overwrite errno.
        int error = errno;
        struct stat status {};
        if (error == EEXIST && ::stat(folder.constData(), &status) == 0 && S_ISDIR(status.st_mode))
            continue;
        // A regular file in the way is reported as not a folder.
        if (error == EEXIST)
            error = ENOTDIR;
        throw Error(QStringLiteral("cannot create the folder \"%1\": %2")
                        .arg(fileNameFromBytes(folder), errors::systemReason(error)));
    }
}

} // namespace quill
