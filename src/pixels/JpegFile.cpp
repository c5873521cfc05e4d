/*
 * Loads a JPEG from bytes read once, either as a whole picture or as a reduced, optionally lit
 * work picture. The path overloads read the bytes and pass them on, and loadReduced serves both
 * reduced forms. It streams rows from JpegReader through LitReducedRows into an AreaReducer when
 * it can, and otherwise decodes the whole picture first. Either way light is applied before
 * reduction, and a failed decode throws.
 */
#include "JpegFile.h"

#include "AreaReducer.h"
#include "AreaScaling.h"
#include "Error.h"
#include "JpegDecoder.h"
#include "LightRows.h"

#include <QBuffer>

#include <algorithm>
#include <vector>

namespace quill {

namespace {

// The photo's bytes as the device libjpeg and the survey read; shares them, copies nothing.
class BytesDevice : public QBuffer {
public:
    explicit BytesDevice(const PhotoSource& photo)
    {
        // The data must be set before open(), since QBuffer ignores setData while it is open.
        setData(photo.bytes());
        open(QIODevice::ReadOnly);
    }
};

} // namespace

PixelImage loadJpegFile(const QString& path, const LoadOptions& options)
{
    return loadJpegFile(PhotoSource::read(path, options.byteBudget), options);
}

PixelImage loadJpegFile(const PhotoSource& photo, const LoadOptions& options)
{
    BytesDevice file(photo);
    PixelImage picture = decodeJpeg(file, options);
    // decodeJpeg reports failure by an empty picture, which becomes an exception here.
    if (picture.isEmpty())
        throw errors::loadingBitmapFailed(photo.path());
    // A limit of zero or less counts as 1, so the fitted size is never asked for a side below one
    // pixel.
    const int largest = std::max(1, options.largestSide);
    if (std::max(picture.width(), picture.height()) > largest) {
        const QSize size = fittedInto(picture.size(), largest);
        picture = areaScaled(picture.view(), size.width(), size.height());
    }
    return picture;
}

namespace {

// Lights each decoded row (when a light is given) and hands it to the reducer; keeps only the rows
// libjpeg is working on.
class LitReducedRows : public RowSink {
public:
    LitReducedRows(int width, std::optional<int> light, AreaReducer& reducer)
        : width_(width), light_(light), reducer_(reducer), rows_(size_t(width) * kMostRowsAtOnce)
    {
    }
    // The rows form a ring: row 18 takes slot 2, which row 2 had. No more than kMostRowsAtOnce
    // rows are open at once, so a slot is done with before it comes round again.
    quint32* rowFor(int y) override { return rows_.data() + size_t(y % kMostRowsAtOnce) * size_t(width_); }
    void rowDone(int y) override
    {
        quint32* row = rowFor(y);
        if (light_)
            lightRow(row, row, width_, *light_);
        reducer_.addRow(y, row);
    }

private:
    int width_;
    std::optional<int> light_;
    AreaReducer& reducer_;
    std::vector<quint32> rows_;
};

WorkPicture loadReduced(const PhotoSource& photo, const LoadOptions& options, std::optional<int> light, int limit)
{
    BytesDevice file(photo);
    JpegReader reader(file, options);
    if (!reader.isValid())
        throw errors::loadingBitmapFailed(photo.path());
    // A reduced decode is planned as the photo in full (see reduceToFit); a full one on itself.
    const bool plannedInFull = options.reduceForTarget > 0;
    const QSize decoded = reader.decodedSize();
    const Reduction reduction = planReduction(plannedInFull ? reader.storedSize() : decoded, limit);
    // Streaming needs rows that are already upright (orientation 0 or 1), within largestSide, and
    // shrinking in both directions.
    const bool streams = reader.orientation() <= 1 && std::max(decoded.width(), decoded.height()) <= options.largestSide
                         && reduction.reduces && reduction.scaled.width() < decoded.width()
                         && reduction.scaled.height() < decoded.height();
    if (!streams) {
        PixelImage picture = loadJpegFile(photo, options); // the same bytes, not the file again
        if (light)
            lightInPlace(picture, *light);
        // Orientations 5 to 8 swap the sides: 4000x3000 stored is 3000x4000 upright.
        const QSize upright = reader.orientation() >= 5 ? reader.storedSize().transposed() : reader.storedSize();
        // The upright size is passed only when the decode came out at another size; an empty one
        // leaves the plan to the picture itself.
        WorkPicture work = reduceToFit(picture.view(), limit, plannedInFull && upright != picture.size() ? upright : QSize());
        work.photoSize = upright;
        return work;
    }

    PixelImage scaled(reduction.scaled.width(), reduction.scaled.height());
    AreaReducer reducer(decoded, scaled);
    LitReducedRows rows(decoded.width(), light, reducer);
    if (!reader.decode(rows))
        throw errors::loadingBitmapFailed(photo.path());
    WorkPicture work = placeReduced(scaled, reduction, limit);
    // Only orientations 0 and 1 get here, so the stored size is also the upright one.
    work.photoSize = reader.storedSize();
    return work;
}

} // namespace

WorkPicture loadLitReducedJpegFile(const QString& path, const LoadOptions& options, std::optional<int> light, int limit)
{
    return loadLitReducedJpegFile(PhotoSource::read(path, options.byteBudget), options, light, limit);
}

WorkPicture loadLitReducedJpegFile(const PhotoSource& photo, const LoadOptions& options, std::optional<int> light, int limit)
{
    return loadReduced(photo, options, light, limit);
}

WorkPicture loadReducedJpegFile(const QString& path, const LoadOptions& options, int limit)
{
    return loadReducedJpegFile(PhotoSource::read(path, options.byteBudget), options, limit);
}

WorkPicture loadReducedJpegFile(const PhotoSource& photo, const LoadOptions& options, int limit)
{
    return loadReduced(photo, options, std::nullopt, limit);
}

} // namespace quill
