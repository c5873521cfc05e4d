#pragma once

#include <QDateTime>
#include <QString>

#include <optional>

class QLineEdit;
class QMimeData;

namespace quill {

// The open dialog's one filter entry. "*.Wnp" is offered as it always was, although no decoder
// takes it; ".wmp" files load when their name is typed.
inline constexpr char16_t kPhotoFilter[] =
    u"All files (*.Bmp *.Jpg *.Jpeg *.Png *.Gif *.Tif *.Tiff *.Ico *.Wnp)"
    u"| *.Bmp;*.Jpg;*.Jpeg;*.Png;*.Gif;*.Tif;*.Tiff;*.Ico;*.Wnp";

// Where the dialog starts before a photo was chosen: "Images" beside the program's file.
QString defaultPhotoFolder();

// "Open Photo" up to the load, shared by both input screens: asks for a photo, starting in the
// folder of the photo `Edit1` names (or "Images" beside the program while it names none).
// Returns the chosen path, or nothing when the user cancelled. The caller loads the photo and
// only then puts its path into Edit1, so that the path field never names a photo the screen
// does not hold.
std::optional<QString> PickPhoto(const QLineEdit& Edit1);

// What a photo file was like when it was read, to tell whether it has changed since: a screen that
// holds the decoded photo can use it instead of reading the file again while it has not.
struct PhotoStamp {
    QString path;
    QDateTime modified;
    qint64 size = -1;

    static PhotoStamp of(const QString& path);
    // True while the file at `path` is the one stamped: same path, size and modification time.
    bool stillNames(const QString& path) const;
};

// The photo in a drag: its full path when the drag carries exactly one local file that is not a
// folder, nothing otherwise (several files, a folder, a web address, text).
std::optional<QString> droppedPhoto(const QMimeData* dragged);

} // namespace quill
