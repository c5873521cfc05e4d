#include "HostileFiles.h"

namespace hostile {

QList<HostileFile> gifFiles()
{
    return {};
}

} // namespace hostile
