/*
 * Holds one unowned pointer to the desktop interface; setPlatform() must run before platform(),
 * which otherwise aborts.
 */
#include "Platform.h"

#include <QtGlobal>

namespace quill {
namespace {
Platform* current = nullptr;
}

Platform& platform()
{
    if (!current)
        qFatal("quill::platform(): no platform installed");
    return *current;
}

void setPlatform(Platform* platform)
{
    current = platform;
}

} // namespace quill
