#include "HostileFiles.h"

namespace hostile {

QList<HostileFile> jpegXrFiles()
{
    return {};
}

} // namespace hostile
