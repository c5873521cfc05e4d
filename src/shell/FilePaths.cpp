/*
 * Cuts a path after its last slash; without one, lastIndexOf's -1 becomes length 0.
 */
#include "FilePaths.h"

namespace quill {

QString folderPart(const QString& path)
{
    return path.left(path.lastIndexOf(u'/') + 1);
}

} // namespace quill
