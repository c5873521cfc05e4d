/*
 * Builds the Error objects for photo and file failures, each with its finished English sentence;
 * the functions return the error and leave the throw to the caller.
 */
#include "Error.h"

namespace quill::errors {

Error loadingBitmapFailed(const QString& path)
{
    return Error(QStringLiteral("Loading bitmap failed (%1).").arg(path));
}

Error pictureTooLarge(const QString& path, int width, int height, qint64 budget)
{
    // The budget is in bytes and is shown in whole megabytes, rounded down: 268435456 >> 20 gives
    // 256.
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
    // Both texts go into one arg call, so a "%2" inside the path is not taken for the reason's
    // place.
    return Error(QStringLiteral("Cannot open file \"%1\". %2").arg(path, reason));
}

Error cannotCreateFile(const QString& path, const QString& reason)
{
    return Error(QStringLiteral("Cannot create file \"%1\". %2").arg(path, reason));
}

} // namespace quill::errors
