#pragma once

#include <QByteArray>
#include <QString>

#include <functional>

namespace quill {

// The save dialog's filters, one entry each: description before the bar, pattern after it.
inline constexpr char16_t kPictureFilter[] = u"*.Jpg | *.Jpg";
inline constexpr char16_t kTextFilter[] = u"*.Txt | *.txt";
inline constexpr char16_t kPictureExtension[] = u".jpg";
inline constexpr char16_t kTextExtension[] = u".txt";

// What one save command writes: its dialog filter, the extension it forces, and the file's bytes,
// produced only once a free name has been chosen.
struct SaveTarget {
    QString filter;
    QString forcedExtension;
    std::function<QByteArray()> content;
};

// The save-as flow of every result window. Asks for a name, starting in `RememberedSaveFolder`
// (or the Pictures folder while it is empty); refuses a name that exists with or without the
// forced extension ("File name exists!", then asks again in that folder); writes the name as
// typed when it already ends in the extension (any case), otherwise with the extension added.
// The file is created exclusively: a name that appears meanwhile is refused the same way, and a
// failed write leaves no file. Errors of the writer propagate.
void SaveResultAs(const SaveTarget& target, QString& RememberedSaveFolder);

// A memo's text as the text writer writes it: every line followed by CR LF, the last one
// included, one Latin-1 byte per character ("?" for a character Latin-1 cannot hold), no mark.
QByteArray textFileBytes(const QString& memoText);

} // namespace quill
