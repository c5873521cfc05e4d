/*
 * Joins the families' lists into one, built whole in memory before writeAllFiles saves the first
 * file.
 */
#include "HostileFiles.h"

#include <QDir>
#include <QFile>

namespace hostile {

QList<HostileFile> allFiles()
{
    QList<HostileFile> files;
    for (auto family : {jpegFiles, pngFiles, gifFiles, bmpFiles, tiffFiles, jpegXrFiles, iconFiles})
        files += family();
    return files;
}

bool writeAllFiles(const QString& folder)
{
    const QDir dir(folder);
    // Makes the folder itself, missing parents included.
    if (!dir.mkpath(QStringLiteral(".")))
        return false;
    for (const HostileFile& file : allFiles()) {
        QFile out(dir.filePath(file.name + u'.' + file.suffix));
        // A short write fails too, and files already written stay behind.
        if (!out.open(QIODevice::WriteOnly | QIODevice::Truncate) || out.write(file.bytes) != file.bytes.size())
            return false;
    }
    return true;
}

} // namespace hostile
