#pragma once

#include <QString>

namespace quill {

// False when no window system can be reached by name: neither DISPLAY nor WAYLAND_DISPLAY is
// set and no Qt platform is chosen. Qt would abort in that case.
bool displayAvailable();

// What the desktop program prints instead of starting without a display.
QString noDisplayMessage();

// What `quillmark --help` prints.
QString desktopUsage();

} // namespace quill
