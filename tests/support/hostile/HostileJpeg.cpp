#include "HostileFiles.h"

namespace hostile {

QList<HostileFile> jpegFiles()
{
    return {};
}

} // namespace hostile
