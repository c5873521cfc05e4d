/*
 * Writes the options as one string of named fields and hashes it. The model decides which fields
 * go in, so a light value left over in a colour run changes nothing. Field order and number
 * formats count too: altering either makes earlier fingerprints stop matching.
 */
#include "ArtFingerprint.h"

#include "TextPreparation.h"

#include <QCryptographicHash>

namespace quill {

QByteArray artFingerprint(const ConversionOptions& options, OutputKind kind)
{
    QByteArray described;
    const auto add = [&](const char* name, const QByteArray& value) {
        // The length keeps fields apart whatever bytes a value holds: the ramp "a;b" becomes
        // ramp=3:a;b;
        described += name + QByteArray("=") + QByteArray::number(value.size()) + ':' + value + ';';
    };
    const QLatin1StringView kindName = outputFormat(kind).name;
    add("kind", QByteArray(kindName.data(), kindName.size()));
    add("model", options.model == Model::Text ? "text" : "colour");
    if (options.model == Model::Colour) {
        // Taken after upper-casing, so "abc" and "ABC" agree.
        add("text", prepareText(options.memoText()));
    } else {
        add("channel", QByteArray::number(int(options.channel)));
        add("light", QByteArray::number(options.light));
        add("ramp", options.ramp);
        // 17 significant digits tell any two different doubles apart.
        add("text-aspect", QByteArray::number(options.textAspect, 'g', 17));
        add("invert", options.invert ? "1" : "0");
        add("colour", options.colourCells ? "1" : "0");
    }
    add("width", QByteArray::number(options.width));
    add("exact", options.exact ? "1" : "0");
    add("scale", QByteArray::number(options.scale));
    add("page", QByteArray::number(options.paper.millimetres.width(), 'g', 17) + 'x'
                    + QByteArray::number(options.paper.millimetres.height(), 'g', 17));
    add("margin", QByteArray::number(options.paper.marginMillimetres, 'g', 17));
    add("dpi", QByteArray::number(options.dotsPerInch));
    // An unset variable reads as empty and gives date=0:;
    if (kind == OutputKind::Pdf)
        add("date", qgetenv("SOURCE_DATE_EPOCH"));
    // Half of the 32-byte hash, hence 32 hex digits.
    return QCryptographicHash::hash(described, QCryptographicHash::Sha256).left(16).toHex();
}

} // namespace quill
