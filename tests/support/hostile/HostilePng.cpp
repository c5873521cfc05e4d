#include "HostileFiles.h"

namespace hostile {

QList<HostileFile> pngFiles()
{
    return {};
}

} // namespace hostile
