#pragma once

#include <QByteArrayView>
#include <QtGlobal>
#include <array>

namespace quill {

// The 83-step ramp from "@" (darkest) to a space (brightest) over the channel values 0..255.
char CharacterRamp(quint8 value);

// A ramp as a table: the character of every channel value 0..255.
using RampTable = std::array<char, 256>;

// CharacterRamp as a table.
const RampTable& characterRampTable();

// A ramp of the given characters, darkest first, spread evenly over 0..255: value v gets
// characters[v * n / 256] for n characters. Empty characters give a table of spaces.
RampTable evenRamp(QByteArrayView darkToLight);

} // namespace quill
