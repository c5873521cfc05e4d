#pragma once

#include <QByteArray>
#include <QtEndian>

namespace quill {

// Reads unsigned fields of a byte string in the byte order it declares (TIFF, Exif, PNG, GIF,
// BMP headers). A field that reaches past the end reads as 0, as a data stream would; has() tells
// the two apart where it matters. Keeps a reference: the bytes must outlive the reader.
class ByteFields {
public:
    ByteFields(const QByteArray& bytes, bool bigEndian) : bytes_(bytes), bigEndian_(bigEndian) {}

    qsizetype size() const { return bytes_.size(); }
    bool has(qint64 at, qint64 count) const { return at >= 0 && count >= 0 && at <= bytes_.size() - count; }
    quint32 u8(qint64 at) const { return has(at, 1) ? quint8(bytes_[qsizetype(at)]) : 0; }
    quint32 u16(qint64 at) const { return quint32(field<quint16>(at)); }
    quint32 u32(qint64 at) const { return field<quint32>(at); }
    quint64 u64(qint64 at) const { return field<quint64>(at); }

private:
    template <typename T>
    T field(qint64 at) const
    {
        if (!has(at, qint64(sizeof(T))))
            return 0;
        const auto* p = reinterpret_cast<const uchar*>(bytes_.constData() + at);
        return bigEndian_ ? qFromBigEndian<T>(p) : qFromLittleEndian<T>(p);
    }

    const QByteArray& bytes_;
    bool bigEndian_;
};

} // namespace quill
