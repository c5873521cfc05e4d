#include "HostileBytes.h"
#include "HostileFiles.h"
#include "SampleFiles.h"

namespace hostile {
namespace {

// An icon file holding one picture's bytes as given (a PNG or a bitmap without its file header).
QByteArray iconHolding(const QByteArray& picture, int side = 1)
{
    QByteArray out;
    bytes::le16(out, 0);
    bytes::le16(out, 1);
    bytes::le16(out, 1);
    out.append(char(side & 0xff)).append(char(side & 0xff)).append('\0').append('\0');
    bytes::le16(out, 1);
    bytes::le16(out, 32);
    bytes::le32(out, quint32(picture.size()));
    bytes::le32(out, 22);
    return out + picture;
}

} // namespace

QList<HostileFile> iconFiles()
{
    QList<HostileFile> files;
    files.append({"ico-png-claims-16000", "ico", samples::icoClaiming(16000, 16000), Outcome::Fails});
    // The PNG whose data goes on for a gigabyte past its one pixel, in an icon.
    files.append({"ico-png-1x1-surplus-1gb", "ico", iconHolding(pngPixelWithSurplus(qint64(1) << 30)), Outcome::Loads,
                  QSize(1, 1)});
    // A directory of 65535 entries in a few bytes.
    QByteArray many;
    bytes::le16(many, 0);
    bytes::le16(many, 1);
    bytes::le16(many, 65535);
    files.append({"ico-directory-65535", "ico", many + QByteArray(64, '\0'), Outcome::Fails});
    // A bitmap whose header claims 16000 x 32000 (picture and mask), with 4 KB of pixels.
    QByteArray dib;
    bytes::le32(dib, 40);
    bytes::le32(dib, 16000);
    bytes::le32(dib, 32000);
    bytes::le16(dib, 1);
    bytes::le16(dib, 32);
    dib += QByteArray(24, '\0') + QByteArray(4096, char(0x80));
    files.append({"ico-bitmap-claims-16000", "ico", iconHolding(dib, 0), Outcome::Fails});
    files.append({"ico-honest", "ico", samples::qtFile(samples::photo(32, 32), "ico"), Outcome::Loads, QSize(32, 32), Cost::Plain});
    return files;
}

} // namespace hostile
