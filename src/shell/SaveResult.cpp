#include "SaveResult.h"

#include "BusyWork.h"
#include "FilePaths.h"
#include "NewFile.h"
#include "Platform.h"


namespace quill {
namespace {

void refuseName(const QString& name, QString& RememberedSaveFolder)
{
    RememberedSaveFolder = folderPart(name);
    platform().messageBox(QStringLiteral("File name exists!"), QStringLiteral("Error"));
}

} // namespace

void SaveResultAs(const SaveTarget& target, QString& RememberedSaveFolder)
{
    const QString& extension = target.forcedExtension;
    for (;;) {
        const QString pictures = platform().picturesFolder();
        const QString initialFolder = RememberedSaveFolder.isEmpty() ? pictures : RememberedSaveFolder;
        const std::optional<QString> chosen = platform().saveFileName(target.filter, initialFolder);
        if (!chosen)
            return;
        const QString& name = *chosen;
        if (name.isEmpty())
            return;
        // The last four characters of the full path, so a short name is compared together with
        // the separator in front of it.
        const bool keepsOwnExtension = name.right(4).toLower() == extension;
        // A folder or a dangling link is a taken name as well.
        if (nameTaken(name) || nameTaken(name + extension)) {
            refuseName(name, RememberedSaveFolder);
            continue;
        }
        const QString path = keepsOwnExtension ? name : name + extension;
        try {
            const BusyCursor busy;
            writeNewFile(path, target.content());
        } catch (const FileExistsError&) {
            // Created by someone else since the test above.
            refuseName(name, RememberedSaveFolder);
            continue;
        }
        if (!keepsOwnExtension)
            RememberedSaveFolder.clear();
        return;
    }
}

QByteArray textFileBytes(const QString& memoText)
{
    QStringList lines = memoText.split(u'\n');
    // A text that ends with a line break has no further, empty line.
    if (!lines.isEmpty() && lines.last().isEmpty())
        lines.removeLast();
    QByteArray bytes;
    for (const QString& line : lines) {
        bytes += line.toLatin1();
        bytes += "\r\n";
    }
    return bytes;
}

} // namespace quill
