#include "ReducedPicture.h"

#include "AreaReducer.h"
#include "LightPass.h"
#include "LightRows.h"
#include "PictureLoader.h"
#include "PixelBridge.h"
#include "PngDecoder.h"
#include "SizeClaims.h"
#include "TiffRows.h"

#include <QFileInfo>
#include <QImage>

#include <algorithm>
#include <vector>

namespace quill {
namespace {

// Lights each row as it comes and hands it to the reducer: rows come as one-row pictures in the
// decoder's format and are converted by Qt's own conversion, as the whole picture would be.
class LitReducer {
public:
    LitReducer(QSize size, const Reduction& reduction, std::optional<int> light)
        : size_(size), reduction_(reduction), light_(light), scaled_(reduction.scaled.width(), reduction.scaled.height()),
          reducer_(size, scaled_), lit_(size_t(size.width()))
    {
    }
    void add(int y, const QImage& row)
    {
        if (y < reducer_.firstSourceRow() || y >= reducer_.endSourceRow())
            return; // not needed: not even converted
        const QImage converted = row.convertToFormat(QImage::Format_ARGB32_Premultiplied);
        const auto* pixels = reinterpret_cast<const quint32*>(converted.constBits());
        if (light_) {
            lightRow(pixels, lit_.data(), converted.width(), *light_);
            pixels = lit_.data();
        }
        reducer_.addRow(y, pixels);
    }
    WorkPicture finish(int limit) const
    {
        WorkPicture work = placeReduced(scaled_, reduction_, limit);
        work.photoSize = size_;
        return work;
    }

private:
    QSize size_;
    Reduction reduction_;
    std::optional<int> light_;
    PixelImage scaled_;
    AreaReducer reducer_;
    std::vector<quint32> lit_;
};

// PNG rows into the reducer, through one row of memory.
class PngRowsReduced final : public PngRowSink {
public:
    PngRowsReduced(const PngDecoder& decoder, LitReducer& reducer)
        : width_(decoder.size().width()), format_(decoder.format()), reducer_(reducer),
          row_(size_t(width_) * size_t(decoder.bytesPerPixel()))
    {
    }
    uchar* rowFor(int) override { return row_.data(); }
    void rowDone(int y) override { reducer_.add(y, QImage(row_.data(), width_, 1, format_)); }

private:
    int width_;
    QImage::Format format_;
    LitReducer& reducer_;
    std::vector<uchar> row_;
};

// Whether a picture of `size` is reduced row by row: it must need no scaling to the largest side
// first, and shrink on both axes.
bool reducesRowByRow(QSize size, const Reduction& reduction, const LoadOptions& options)
{
    return size.isValid() && !size.isEmpty() && std::max(size.width(), size.height()) <= options.largestSide
           && reduction.reduces && reduction.scaled.width() < size.width() && reduction.scaled.height() < size.height();
}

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
    if (!hasDecoderFor(path))
        throw errors::loadingBitmapFailed(path);
    return loadLitReducedPicture(PhotoSource::read(path, options.byteBudget), options, light, limit);
}

WorkPicture loadLitReducedPicture(const PhotoSource& photo, const LoadOptions& options, std::optional<int> light, int limit)
{
    const QString& path = photo.path();
    const QString suffix = QFileInfo(path).suffix().toLower();
    const bool png = suffix == u"png", tiff = suffix == u"tif" || suffix == u"tiff";
    if (!hasDecoderFor(path) || (!png && !tiff))
        return wholeLitReduced(loadPicture(photo, options), light, limit);

    const QByteArray& bytes = photo.bytes();
    // A header whose claim the file cannot hold fails as loadPicture fails it.
    if (!bytesCanHoldClaim(bytes, png ? "png" : "tiff"))
        throw errors::loadingBitmapFailed(path);
    if (png) {
        PngDecoder decoder(bytes);
        const Reduction reduction = planReduction(decoder.size(), limit);
        if (decoder.isValid() && !decoder.isInterlaced() && reducesRowByRow(decoder.size(), reduction, options)) {
            // The same budget as the whole picture's, though only rows are held: the same files load.
            const QSize size = decoder.size();
            if (qint64(size.width()) * size.height() * decoder.bytesPerPixel() > options.byteBudget)
                throw loadFailure(path, options, size);
            LitReducer reducer(size, reduction, light);
            PngRowsReduced rows(decoder, reducer);
            if (!decoder.decode(rows))
                throw errors::loadingBitmapFailed(path);
            return reducer.finish(limit);
        }
    } else {
        TiffRows decoder(bytes);
        const QSize size = decoder.size();
        const Reduction reduction = planReduction(size, limit);
        if (decoder.isValid() && reducesRowByRow(size, reduction, options)) {
            if (qint64(size.width()) * size.height() * 4 > options.byteBudget)
                throw loadFailure(path, options, size);
            LitReducer reducer(size, reduction, light);
            if (!decoder.decode([&](int y, const QImage& row) { reducer.add(y, row); }))
                throw errors::loadingBitmapFailed(path);
            return reducer.finish(limit);
        }
    }
    return wholeLitReduced(loadPicture(photo, options), light, limit); // the same bytes again
}

} // namespace quill
