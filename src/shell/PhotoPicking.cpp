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

bool PickPhoto(QLineEdit& Edit1)
{
    // Neither folder is tested: a missing one opens wherever the dialog puts it.
    const QString initialFolder = Edit1.text().isEmpty() ? defaultPhotoFolder() : folderPart(Edit1.text());
    const std::optional<QString> chosen = platform().openFileName(QString::fromUtf16(kPhotoFilter), initialFolder);
    if (!chosen)
        return false;
    Edit1.setText(*chosen);
    return true;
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
