#include "ReducedPicture.h"

#include "AreaReducer.h"
#include "LightPass.h"
#include "LightRows.h"
#include "PhotoFile.h"
#include "PictureLoader.h"
#include "PixelBridge.h"
#include "PngDecoder.h"
#include "SizeClaims.h"

#include <QFileInfo>
#include <QImage>

#include <algorithm>
#include <vector>

namespace quill {
namespace {

// Takes each decoded row as premultiplied ARGB (Qt's own conversion, as for the whole picture),
// lights it and hands it to the reducer; holds one row.
class ReducedRows final : public PngRowSink {
public:
    ReducedRows(QSize size, QImage::Format format, int bytesPerPixel, std::optional<int> light, AreaReducer& reducer)
        : width_(size.width()), format_(format), light_(light), reducer_(reducer),
          decoded_(size_t(size.width()) * size_t(bytesPerPixel)), lit_(size_t(size.width()))
    {
    }
    uchar* rowFor(int) override { return decoded_.data(); }
    void rowDone(int y) override
    {
        if (y < reducer_.firstSourceRow() || y >= reducer_.endSourceRow())
            return;
        const QImage row = QImage(decoded_.data(), width_, 1, format_).convertToFormat(QImage::Format_ARGB32_Premultiplied);
        const auto* pixels = reinterpret_cast<const quint32*>(row.constBits());
        if (light_) {
            lightRow(pixels, lit_.data(), width_, *light_);
            pixels = lit_.data();
        }
        reducer_.addRow(y, pixels);
    }

private:
    int width_;
    QImage::Format format_;
    std::optional<int> light_;
    AreaReducer& reducer_;
    std::vector<uchar> decoded_;
    std::vector<quint32> lit_;
};

WorkPicture wholeLitReduced(QImage picture, std::optional<int> light, int limit)
{
    if (light)
        lightInPlace(picture, *light);
    const QImage pixels = asPremultiplied(picture);
    return reduceToFit(viewOf(pixels), limit);
}

} // namespace

WorkPicture loadLitReducedPicture(const QString& path, const LoadOptions& options, std::optional<int> light, int limit)
{
    if (!hasDecoderFor(path) || hasJpegExtension(path) || QFileInfo(path).suffix().toLower() != u"png")
        return wholeLitReduced(loadPicture(path, options), light, limit);

    requirePhotoFile(path);
    const QByteArray bytes = readPhotoFile(path, options.byteBudget);
    PngDecoder decoder(bytes);
    const QSize size = decoder.size();
    const Reduction reduction = planReduction(size, limit);
    const bool streams = decoder.isValid() && !decoder.isInterlaced() && bytesCanHoldClaim(bytes, "png")
                         && std::max(size.width(), size.height()) <= options.largestSide && reduction.reduces
                         && reduction.scaled.width() < size.width() && reduction.scaled.height() < size.height();
    if (!streams)
        return wholeLitReduced(loadPicture(path, options), light, limit);
    // The same budget as the whole picture's, though only rows are held: the same files load.
    if (qint64(size.width()) * size.height() * decoder.bytesPerPixel() > options.byteBudget)
        throw loadFailure(path, options, size);

    PixelImage scaled(reduction.scaled.width(), reduction.scaled.height());
    AreaReducer reducer(size, scaled);
    ReducedRows rows(size, decoder.format(), decoder.bytesPerPixel(), light, reducer);
    if (!decoder.decode(rows))
        throw errors::loadingBitmapFailed(path);
    return placeReduced(scaled, reduction, limit);
}

} // namespace quill
