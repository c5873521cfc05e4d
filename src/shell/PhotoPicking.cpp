#include "PhotoPicking.h"

#include "FilePaths.h"
#include "Platform.h"

#include <QCoreApplication>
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

} // namespace quill
