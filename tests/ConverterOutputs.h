/*
 * Parses a generated page or a row of terminal text back into plain values that a test can
 * compare. readPage walks the page's XML tokens and gathers them in a Page; readAnsiRow matches
 * colour sequences one after another and gathers an AnsiRow. A problem is described in the
 * result's error, which a test has to check first, since the other fields may then be only partly
 * filled.
 */
#pragma once

// Readers for the converter's web pages and ANSI text, so tests can check their structure.
#include <QList>
#include <QRegularExpression>
#include <QStringList>
#include <QXmlStreamReader>

namespace converter_outputs {

// What a well-formed page shows: the text of its <pre>, the colour of every character in it
// ("" outside a span), and how many spans it took. `error` is set when it is not well-formed.
struct Page {
    QString error;
    QString title;
    QString text;
    QStringList colours;
    int spans = 0;

    // Text ending in a line feed gives an empty last row.
    QStringList rows() const { return text.split(u'\n'); }
};

inline Page readPage(const QByteArray& page)
{
    Page read;
    QXmlStreamReader xml(page);
    QString colour;
    bool inPre = false, inTitle = false;
    while (!xml.atEnd()) {
        switch (xml.readNext()) {
        case QXmlStreamReader::StartElement:
            if (xml.name() == u"pre") {
                inPre = true;
            } else if (xml.name() == u"title") {
                inTitle = true;
            } else if (xml.name() == u"span" && inPre) {
                ++read.spans;
                // A style of color:#102030 gives #102030, which then holds for the characters up
                // to the span's end.
                colour = xml.attributes().value(QStringLiteral("style")).toString().remove(QStringLiteral("color:"));
            }
            break;
        case QXmlStreamReader::EndElement:
            if (xml.name() == u"pre")
                inPre = false;
            else if (xml.name() == u"title")
                inTitle = false;
            else if (xml.name() == u"span")
                colour.clear();
            break;
        case QXmlStreamReader::Characters:
            if (inTitle)
                read.title += xml.text();
            if (inPre) {
                read.text += xml.text();
                // One entry per UTF-16 unit other than a line feed, so "ab", a line feed and "c"
                // give three colours; to index the list, skip the line feeds in the text.
                for (const QChar character : xml.text())
                    if (character != u'\n')
                        read.colours += colour;
            }
            break;
        default:
            break;
        }
    }
    if (xml.hasError())
        read.error = xml.errorString();
    return read;
}

// One row of ANSI text: its background sequence, and its runs of one colour each.
struct AnsiRun {
    quint32 colour = 0; // 0xRRGGBB
    QString characters;
};

struct AnsiRow {
    QString error;
    quint32 background = 0;
    QList<AnsiRun> runs;

    QString characters() const
    {
        QString all;
        for (const AnsiRun& run : runs)
            all += run.characters;
        return all;
    }
};

// Reads a row written as ESC[48;2;R;G;Bm (ESC[38;2;R;G;Bm characters...)... ESC[0m.
inline AnsiRow readAnsiRow(const QString& row)
{
    AnsiRow read;
    static const QRegularExpression sequence(QStringLiteral("\x1b\\[(\\d+);2;(\\d+);(\\d+);(\\d+)m"));
    static const QString reset = QStringLiteral("\x1b[0m");
    if (!row.endsWith(reset)) {
        read.error = QStringLiteral("the row does not end with a reset");
        return read;
    }
    // The closing reset is cut off first; left in, it would be met as an escape that matches no
    // colour sequence.
    const QString body = row.chopped(reset.size());
    qsizetype position = 0;
    bool first = true;
    while (position < body.size()) {
        // Anchored at position, so stray text cannot be skipped to reach a later sequence.
        const QRegularExpressionMatch match = sequence.match(body, position, QRegularExpression::NormalMatch,
                                                             QRegularExpression::AnchorAtOffsetMatchOption);
        if (!match.hasMatch()) {
            read.error = QStringLiteral("no colour sequence at %1").arg(position);
            return read;
        }
        quint32 colour = 0;
        for (int channel = 2; channel <= 4; ++channel) {
            const int value = match.captured(channel).toInt();
            if (value > 255)
                read.error = QStringLiteral("a channel above 255");
            // 18;52;86 builds 0x12, 0x1234, then 0x123456. A channel above 255 spills into the one
            // before it, so the colour means nothing once error is set.
            colour = (colour << 8) | quint32(value);
        }
        const int code = match.captured(1).toInt();
        position = match.capturedEnd();
        if (first) {
            if (code != 48)
                read.error = QStringLiteral("the row does not start with its background");
            read.background = colour;
            first = false;
            continue;
        }
        if (code != 38)
            read.error = QStringLiteral("a sequence other than a text colour");
        // The run lasts up to the next escape or the end of the body; two colour sequences in a
        // row give a run without characters.
        const qsizetype next = body.indexOf(u'\x1b', position);
        const qsizetype end = next < 0 ? body.size() : next;
        read.runs.append({colour, body.mid(position, end - position)});
        position = end;
    }
    return read;
}

} // namespace converter_outputs
