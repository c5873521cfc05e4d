#pragma once

// Little helpers the hostile families share to write their files byte by byte.

#include <QByteArray>
#include <QtEndian>

namespace hostile::bytes {

inline void le16(QByteArray& out, quint32 value)
{
    out.append(char(value & 0xff)).append(char((value >> 8) & 0xff));
}

inline void le32(QByteArray& out, quint32 value)
{
    le16(out, value & 0xffff);
    le16(out, value >> 16);
}

inline void le64(QByteArray& out, quint64 value)
{
    le32(out, quint32(value));
    le32(out, quint32(value >> 32));
}

inline void be32(QByteArray& out, quint32 value)
{
    out.append(char(value >> 24)).append(char((value >> 16) & 0xff)).append(char((value >> 8) & 0xff)).append(char(value & 0xff));
}

// Writes bits least significant first, as deflate and GIF's LZW pack them.
class BitWriter {
public:
    void put(quint32 value, int count)
    {
        bits_ |= quint64(value) << count_;
        count_ += count;
        while (count_ >= 8) {
            out_.append(char(bits_ & 0xff));
            bits_ >>= 8;
            count_ -= 8;
        }
    }
    // A Huffman code goes in most significant bit first.
    void putCode(quint32 code, int length)
    {
        quint32 reversed = 0;
        for (int i = 0; i < length; ++i)
            reversed |= ((code >> i) & 1) << (length - 1 - i);
        put(reversed, length);
    }
    QByteArray finish()
    {
        if (count_ > 0)
            out_.append(char(bits_ & 0xff));
        bits_ = 0, count_ = 0;
        return out_;
    }

private:
    QByteArray out_;
    quint64 bits_ = 0;
    int count_ = 0;
};

} // namespace hostile::bytes

namespace hostile {

// A valid 1 x 1 grey PNG whose compressed data goes on for `surplus` zero bytes past its picture
// (HostilePng.cpp; icons hold it too).
QByteArray pngPixelWithSurplus(qint64 surplus);

// A zlib stream of `raw` (ending in a zero byte) and then `surplus` more zero bytes, made directly
// (HostilePng.cpp), so that a gigabyte of zeros takes no time to make.
QByteArray zlibWithSurplus(const QByteArray& raw, qint64 surplus);

} // namespace hostile
