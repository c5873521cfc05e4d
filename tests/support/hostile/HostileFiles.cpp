#include "HostileFiles.h"

namespace hostile {

QList<HostileFile> allFiles()
{
    QList<HostileFile> files;
    for (auto family : {jpegFiles, pngFiles, gifFiles, bmpFiles, tiffFiles, jpegXrFiles, iconFiles})
        files += family();
    return files;
}

} // namespace hostile
