#include "HostileFiles.h"

namespace hostile {

QList<HostileFile> bmpFiles()
{
    return {};
}

} // namespace hostile
