#include "FontSubset.h"

#include "Error.h"

#include <QMap>
#include <QSet>
#include <QtEndian>

namespace quill {
namespace {

[[noreturn]] void notAFont()
{
    throw Error(QStringLiteral("The font to embed is not a TrueType font with outlines."));
}

quint32 read32(const QByteArray& data, qsizetype at)
{
    if (at < 0 || at + 4 > data.size())
        notAFont();
    return qFromBigEndian<quint32>(data.constData() + at);
}

quint16 read16(const QByteArray& data, qsizetype at)
{
    if (at < 0 || at + 2 > data.size())
        notAFont();
    return qFromBigEndian<quint16>(data.constData() + at);
}

void put32(QByteArray& data, qsizetype at, quint32 value)
{
    qToBigEndian<quint32>(value, data.data() + at);
}

void append16(QByteArray& data, quint16 value)
{
    char bytes[2];
    qToBigEndian<quint16>(value, bytes);
    data.append(bytes, 2);
}

void append32(QByteArray& data, quint32 value)
{
    char bytes[4];
    qToBigEndian<quint32>(value, bytes);
    data.append(bytes, 4);
}

quint32 checksum(const QByteArray& table)
{
    QByteArray padded = table;
    padded.append((4 - padded.size() % 4) % 4, '\0');
    quint32 sum = 0;
    for (qsizetype at = 0; at < padded.size(); at += 4)
        sum += qFromBigEndian<quint32>(padded.constData() + at);
    return sum;
}

// The glyphs a composite glyph is made of (none for a simple glyph).
QList<quint32> components(const QByteArray& glyph)
{
    QList<quint32> parts;
    if (glyph.size() < 10 || qint16(read16(glyph, 0)) >= 0)
        return parts;
    constexpr quint16 kWordArguments = 0x0001, kScale = 0x0008, kMore = 0x0020, kXYScale = 0x0040, kTwoByTwo = 0x0080;
    qsizetype at = 10;
    quint16 flags = 0;
    do {
        flags = read16(glyph, at);
        parts.append(read16(glyph, at + 2));
        at += 4 + ((flags & kWordArguments) ? 4 : 2);
        if (flags & kScale)
            at += 2;
        else if (flags & kXYScale)
            at += 4;
        else if (flags & kTwoByTwo)
            at += 8;
    } while (flags & kMore);
    return parts;
}

} // namespace

QByteArray subsetTrueType(const QByteArray& font, const QList<quint32>& glyphs)
{
    const quint16 tableCount = read16(font, 4);
    QMap<QByteArray, QByteArray> tables;
    for (int i = 0; i < tableCount; ++i) {
        const qsizetype entry = 12 + 16 * i;
        const quint32 offset = read32(font, entry + 8), length = read32(font, entry + 12);
        if (qsizetype(offset) + length > font.size())
            notAFont();
        tables.insert(font.mid(entry, 4), font.mid(offset, length));
    }
    if (!tables.contains("glyf") || !tables.contains("loca") || !tables.contains("head") || !tables.contains("maxp"))
        notAFont();
    const QByteArray& glyf = tables["glyf"];
    const QByteArray& loca = tables["loca"];
    const bool longOffsets = read16(tables["head"], 50) != 0;
    const int glyphCount = read16(tables["maxp"], 4);
    const auto glyphData = [&](quint32 glyph) {
        if (glyph >= quint32(glyphCount))
            return QByteArray();
        const quint32 from = longOffsets ? read32(loca, 4 * glyph) : 2u * read16(loca, 2 * glyph);
        const quint32 to = longOffsets ? read32(loca, 4 * (glyph + 1)) : 2u * read16(loca, 2 * (glyph + 1));
        if (to < from || qsizetype(to) > glyf.size())
            notAFont();
        return glyf.mid(from, to - from);
    };

    QSet<quint32> kept{0};
    QList<quint32> pending = glyphs;
    while (!pending.isEmpty()) {
        const quint32 glyph = pending.takeLast();
        if (glyph >= quint32(glyphCount) || (kept.contains(glyph) && glyph != 0))
            continue;
        kept.insert(glyph);
        for (const quint32 part : components(glyphData(glyph)))
            if (!kept.contains(part))
                pending.append(part);
    }

    QByteArray newGlyf, newLoca;
    for (int glyph = 0; glyph <= glyphCount; ++glyph) {
        if (longOffsets)
            append32(newLoca, quint32(newGlyf.size()));
        else
            append16(newLoca, quint16(newGlyf.size() / 2));
        if (glyph < glyphCount && kept.contains(quint32(glyph))) {
            newGlyf += glyphData(quint32(glyph));
            newGlyf.append((4 - newGlyf.size() % 4) % 4, '\0');
        }
    }
    if (!longOffsets && newGlyf.size() > 0x1FFFE)
        notAFont();
    tables["glyf"] = newGlyf;
    tables["loca"] = newLoca;
    if (tables.contains("post") && tables["post"].size() >= 32) {
        QByteArray post = tables["post"].left(32); // the header alone: version 3 has no glyph names
        put32(post, 0, 0x00030000);
        tables["post"] = post;
    }
    QByteArray& head = tables["head"];
    put32(head, 8, 0); // checkSumAdjustment, set below

    // The table directory, then the tables in it, each padded to four bytes.
    QByteArray out = font.left(12);
    qsizetype offset = 12 + 16 * tables.size();
    QByteArray body;
    for (auto it = tables.cbegin(); it != tables.cend(); ++it) {
        out += it.key();
        append32(out, checksum(it.value()));
        append32(out, quint32(offset + body.size()));
        append32(out, quint32(it.value().size()));
        body += it.value();
        body.append((4 - body.size() % 4) % 4, '\0');
    }
    out += body;
    const qsizetype headAt = offset + [&] {
        qsizetype at = 0;
        for (auto it = tables.cbegin(); it != tables.cend() && it.key() != "head"; ++it)
            at += (it.value().size() + 3) / 4 * 4;
        return at;
    }();
    put32(out, headAt + 8, 0xB1B0AFBAu - checksum(out));
    return out;
}

} // namespace quill
