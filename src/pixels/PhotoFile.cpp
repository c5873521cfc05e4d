/*
 * Checks with stat, which follows symbolic links and opens nothing, whether a path can be read as
 * a photo.
 */
#include "PhotoFile.h"

#include "Error.h"
#include "FileNames.h"

#include <QFile>
#include <QFileInfo>

#include <sys/stat.h>

namespace quill {
namespace {

// A folder: QFile refuses to open it, in its own words.
[[noreturn]] void refuseFolder(const QString& path)
{
    QFile folder(path);
    folder.open(QIODevice::ReadOnly);
    throw errors::cannotOpenFile(path, folder.errorString());
}

} // namespace

bool isRegularFile(const QString& path)
{
    struct stat status {};
    return ::stat(fileNameBytes(path).constData(), &status) == 0 && S_ISREG(status.st_mode);
}

void requirePhotoFile(const QString& path)
{
    struct stat status {};
    // A path that stat cannot reach passes: the later open reports why, as in PhotoSource::read.
    if (::stat(fileNameBytes(path).constData(), &status) != 0)
        return;
    // Folders come first, since the test below would refuse them with the other error.
    if (S_ISDIR(status.st_mode))
        refuseFolder(path);
    if (!S_ISREG(status.st_mode))
        throw errors::loadingBitmapFailed(path);
}

} // namespace quill
