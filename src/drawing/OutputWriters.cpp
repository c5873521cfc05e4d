/*
 * Turns one photo's grid into the encoded bytes of each output, with write choosing the encoder by
 * kind. PNG and JPEG can share one drawn picture, kept between calls, while the other kinds are
 * made straight from the grid.
 */
#include "OutputWriters.h"

#include "ArtExport.h"
#include "GridDrawing.h"
#include "PdfExport.h"
#include "PictureCodec.h"
#include "ScaledDrawing.h"
#include "SvgExport.h"
#include "TextSampling.h"

namespace quill {

// The grid and the options are held by reference, so both must outlive this object; the photo name
// is copied.
OutputWriters::OutputWriters(const ArtGrid& grid, const QString& photoName, const ConversionOptions& options)
    : grid_(grid), photoName_(photoName), options_(options)
{
}

const QImage& OutputWriters::picture()
{
    if (picture_.isNull())
        picture_ = drawScaledGrid(grid_, options_.scale);
    return picture_;
}

QByteArray OutputWriters::write(OutputKind kind)
{
    switch (kind) {
    case OutputKind::Jpeg:
        // At scale 1 a JPEG alone is drawn band by band into the encoder, with no full-size picture.
        if (!options_.wants(OutputKind::Png) && options_.scale == 1)
            return drawGridAsJpeg(grid_);
        // When PNG is wanted too, whichever of the two is written first draws the picture and the
        // other reuses it.
        return encodeJpeg(picture());
    case OutputKind::Png: return encodePng(picture());
    case OutputKind::Text: return sampleTextRows(grid_.textRows(), options_.textAspect);
    case OutputKind::Html: return htmlPage(grid_, photoName_);
    case OutputKind::Svg: return svgDocument(grid_, photoName_, options_.scale);
    case OutputKind::Pdf: return pdfDocument(grid_, photoName_, options_.paper, options_.scale);
    case OutputKind::Ansi: return ansiText(grid_);
    }
    Q_UNREACHABLE();
}

} // namespace quill
