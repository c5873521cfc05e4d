/*
 * Recognises a photo's format by comparing its first bytes with a table of signatures.
 */
#include "PhotoSignature.h"

namespace quill {
namespace {

using namespace Qt::Literals::StringLiterals;

struct Signature {
    // Carries its own length, because some signatures contain zero bytes.
    QByteArrayView magic;
    QLatin1StringView extension;
};

// Each format's fixed first bytes. ICO: reserved 0, type 1; JPEG XR: "II", 0xBC.
const Signature kSignatures[] = {
    {QByteArrayView("\xFF\xD8\xFF", 3), "jpg"_L1},
    {QByteArrayView("\x89PNG\r\n\x1A\n", 8), "png"_L1},
    {QByteArrayView("GIF87a", 6), "gif"_L1},
    {QByteArrayView("GIF89a", 6), "gif"_L1},
    {QByteArrayView("BM", 2), "bmp"_L1},
    {QByteArrayView("II*\0", 4), "tif"_L1},
    {QByteArrayView("MM\0*", 4), "tif"_L1},
    {QByteArrayView("\0\0\1\0", 4), "ico"_L1},
    {QByteArrayView("II\xBC", 3), "wmp"_L1},
};

} // namespace

QLatin1StringView extensionBySignature(const QByteArray& head)
{
    // No signature begins with another, so the order of the table does not matter. Content shorter
    // than a signature does not match it.
    for (const Signature& signature : kSignatures)
        if (head.startsWith(signature.magic))
            return signature.extension;
    return {};
}

} // namespace quill
