#pragma once

#include <QtGlobal>

namespace quill {

// The 83-step ramp from "@" (darkest) to a space (brightest) over the channel values 0..255.
char CharacterRamp(quint8 value);

} // namespace quill
