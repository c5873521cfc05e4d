/*
 * Builds the Error values that carry the user's messages, returning them so that the caller
 * decides whether to throw one or, like the fuzz harness, compare its text with a caught error's.
 */
#include "Error.h"

#include <cstring>

namespace quill::errors {

Error loadingBitmapFailed(const QString& path)
{
    return Error(QStringLiteral("Loading bitmap failed (%1).").arg(path));
}

Error pictureTooLarge(const QString& path, int width, int height, qint64 budget)
{
    // The shift turns bytes into whole units of 1048576, rounding down: a budget of 268435456 is
    // shown as 256 MB.
    return Error(QStringLiteral("Loading bitmap failed (%1): the picture, %2 x %3 pixels, is too large to load "
                                "(one photo may take %4 MB decoded).")
                     .arg(path)
                     .arg(width)
                     .arg(height)
                     .arg(budget >> 20));
}

Error loadingBitmapFailed()
{
    return Error(QStringLiteral("Loading bitmap failed."));
}

Error savingBitmapFailed()
{
    return Error(QStringLiteral("Saving bitmap failed."));
}

Error cannotOpenFile(const QString& path, const QString& reason)
{
    // Both texts go in with one arg call, so a file name containing "%2" is kept as it is.
    return Error(QStringLiteral("Cannot open file \"%1\". %2").arg(path, reason));
}

Error cannotCreateFile(const QString& path, const QString& reason)
{
    return Error(QStringLiteral("Cannot create file \"%1\". %2").arg(path, reason));
}

Error cannotWriteFile(const QString& path, const QString& reason)
{
    return Error(QStringLiteral("Cannot write file \"%1\". %2").arg(path, reason));
}

QString systemReason(int error)
{
    // strerror_r's GNU form: the text may live in the buffer or be a static string of its own.
    char buffer[256];
    return QString::fromLocal8Bit(strerror_r(error, buffer, sizeof buffer));
}

} // namespace quill::errors
