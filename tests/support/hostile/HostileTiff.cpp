#include "HostileFiles.h"

namespace hostile {

QList<HostileFile> tiffFiles()
{
    return {};
}

} // namespace hostile
