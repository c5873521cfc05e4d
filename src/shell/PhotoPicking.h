#pragma once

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
// current photo's folder, and puts the chosen path into `Edit1` (whose change handler runs when
// the text changes). Returns false when the user cancelled; then nothing was touched.
// The caller loads the file named by Edit1 afterwards.
bool PickPhoto(QLineEdit& Edit1);

// The photo in a drag: its full path when the drag carries exactly one local file that is not a
// folder, nothing otherwise (several files, a folder, a web address, text).
std::optional<QString> droppedPhoto(const QMimeData* dragged);

} // namespace quill
