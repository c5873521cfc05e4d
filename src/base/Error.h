#pragma once

#include <QString>
#include <exception>

namespace quill {

// The one error type for what a user is told: it carries the text a user sees in the error box
// or on stderr. Every failure of a photo, a file or a conversion is one of these. The engine's
// functions throw std::invalid_argument only for a caller's misuse (a scale out of range, a grid
// drawn that was composed without measuring its cells), which no checked user input reaches.
class Error : public std::exception {
public:
    explicit Error(QString message) : message_(std::move(message)), utf8_(message_.toUtf8()) {}
    const QString& message() const noexcept { return message_; }
    const char* what() const noexcept override { return utf8_.constData(); }

private:
    QString message_;
    QByteArray utf8_;
};

namespace errors {
// "Loading bitmap failed (%s)." with the file name.
Error loadingBitmapFailed(const QString& path);
// "Loading bitmap failed (%s): ..." for a picture whose decode would take more than `budget` bytes.
Error pictureTooLarge(const QString& path, int width, int height, qint64 budget);
// "Loading bitmap failed." (a picture decoded from memory).
Error loadingBitmapFailed();
// "Saving bitmap failed."
Error savingBitmapFailed();
// The file-open error: names the path and the system's reason.
Error cannotOpenFile(const QString& path, const QString& reason);
// The file-creation error: names the path and the system's reason.
Error cannotCreateFile(const QString& path, const QString& reason);
// A file that was created but could not be written whole: names the path and the system's reason.
Error cannotWriteFile(const QString& path, const QString& reason);

// The system's reason for an error number (strerror), as every message gives it.
QString systemReason(int error);
} // namespace errors

} // namespace quill
