#include "HostileFiles.h"

namespace hostile {

QList<HostileFile> iconFiles()
{
    return {};
}

} // namespace hostile
