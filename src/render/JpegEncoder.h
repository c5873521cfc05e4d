#pragma once

#include <QByteArray>
#include <QImage>
#include <functional>

namespace quill {

// What a JPEG is written from: its size, its density, and its rows in order from the top.
struct JpegRows {
    QSize size;
    int dotsPerMeterX = 0;
    int dotsPerMeterY = 0;
    // Row y as 32-bit ARGB words, premultiplied (B, G, R, A in memory); it is read before row y + 1
    // is asked for, so the rows may be drawn one band at a time into one reused buffer.
    std::function<const quint32*(int y)> row;
};

// Encodes rows as a baseline JPEG file's bytes with libjpeg: the settings of Qt's JPEG writer
// (4:2:0, the standard tables at `quality`, JFIF density from the dots per metre), so the bytes
// are the ones QImageWriter writes of the same picture, without the copies it makes on the way.
// Translucent pixels become opaque as QImage's conversion to RGB32 makes them. Returns empty
// bytes when libjpeg fails.
QByteArray writeJpeg(const JpegRows& rows, int quality);

// The same for a whole picture (null: empty bytes).
QByteArray writeJpeg(const QImage& picture, int quality);

} // namespace quill
