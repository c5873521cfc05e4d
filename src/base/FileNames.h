#pragma once

#include <QByteArray>
#include <QString>

namespace quill {

// File names are bytes on Linux, and not every name is UTF-8 (a Latin-1 "café.jpg" holds the byte
// 0xE9). Qt's own conversion turns such a byte into U+FFFD, and the name can then not be opened.
// These two keep every byte: a byte that is not part of valid UTF-8 is held as the lone
// surrogate U+DC00 + byte (as Python's "surrogateescape" does), and turned back into that byte.

// The name as text: valid UTF-8 decoded, every other byte held as U+DC80..U+DCFF.
QString fileNameFromBytes(const QByteArray& bytes);
// The name's bytes: UTF-8, with U+DC80..U+DCFF back as the bytes they hold.
QByteArray fileNameBytes(const QString& name);

// True when `c` holds a byte of a name that is not UTF-8.
inline bool isEscapedByte(QChar c)
{
    return c.unicode() >= 0xDC80 && c.unicode() <= 0xDCFF;
}

} // namespace quill
