#include "HostileFiles.h"
#include "SampleFiles.h"

namespace hostile {

QList<HostileFile> jpegXrFiles()
{
    QList<HostileFile> files;
    // A 32 KB photo (noise, which the lossless coder cannot shrink) whose size fields are raised to
    // 16000 x 16000, and to 10000 x 10000.
    QImage photo(110, 100, QImage::Format_RGB32);
    quint32 state = 12345;
    for (int y = 0; y < photo.height(); ++y) {
        for (int x = 0; x < photo.width(); ++x) {
            state = state * 1103515245u + 12345u;
            photo.setPixel(x, y, 0xff000000u | (state >> 8));
        }
    }
    files.append({"jxr-32kb-claims-16000", "wmp", samples::jpegXrClaiming(16000, 16000, photo), Outcome::Fails});
    files.append({"jxr-32kb-claims-10000", "wmp", samples::jpegXrClaiming(10000, 10000, photo), Outcome::Fails});
    files.append({"jxr-claims-100000", "wmp", samples::jpegXrClaiming(100000, 100000), Outcome::Fails});
    const QByteArray honest = samples::jpegXrFile(photo);
    files.append({"jxr-cut-in-half", "wmp", honest.left(honest.size() / 2), Outcome::Fails});
    files.append({"jxr-honest", "wmp", honest, Outcome::Loads, QSize(110, 100), Cost::Plain});
    return files;
}

} // namespace hostile
