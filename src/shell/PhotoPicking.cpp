#include "PhotoPicking.h"

#include "FilePaths.h"
#include "Platform.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QMimeData>
#include <QLineEdit>

namespace quill {

QString defaultPhotoFolder()
{
    return folderPart(QCoreApplication::applicationFilePath()) + QStringLiteral("Images");
}

std::optional<QString> PickPhoto(const QLineEdit& Edit1)
{
    // Neither folder is tested: a missing one opens wherever the dialog puts it.
    const QString initialFolder = Edit1.text().isEmpty() ? defaultPhotoFolder() : folderPart(Edit1.text());
    return platform().openFileName(QString::fromUtf16(kPhotoFilter), initialFolder);
}

PhotoStamp PhotoStamp::of(const QString& path)
{
    const QFileInfo file(path);
    if (!file.isFile())
        return {};
    return {path, file.lastModified(), file.size()};
}

bool PhotoStamp::stillNames(const QString& path) const
{
    if (path != this->path || size < 0)
        return false;
    const PhotoStamp now = of(path);
    return now.size == size && now.modified == modified;
}

std::optional<QString> droppedPhoto(const QMimeData* dragged)
{
    if (!dragged || !dragged->hasUrls())
        return std::nullopt;
    const QList<QUrl> urls = dragged->urls();
    if (urls.size() != 1 || !urls.first().isLocalFile())
        return std::nullopt;
    const QString path = urls.first().toLocalFile();
    // A name that does not exist is taken, as the dialog takes a typed one: loading reports it.
    if (path.isEmpty() || QFileInfo(path).isDir())
        return std::nullopt;
    return path;
}

} // namespace quill
