#include "OutputWriters.h"

#include "ArtExport.h"
#include "CoreOutputs.h"
#include "Error.h"
#include "GridDrawing.h"
#include "PdfExport.h"
#include "PictureCodec.h"
#include "ScaledDrawing.h"
#include "SvgExport.h"

#include <QDateTime>
#include <QTimeZone>

namespace quill {
namespace {

// When the document says it was made: SOURCE_DATE_EPOCH when set, so that a build of documents can
// be repeated byte for byte, else now.
QDateTime creationTime()
{
    const QByteArray epoch = qgetenv("SOURCE_DATE_EPOCH");
    if (epoch.isEmpty())
        return QDateTime::currentDateTimeUtc();
    bool valid = false;
    const qint64 seconds = epoch.toLongLong(&valid);
    if (!valid || seconds < 0)
        throw Error(QStringLiteral("SOURCE_DATE_EPOCH is not a number of seconds: \"%1\".").arg(QString::fromLocal8Bit(epoch)));
    return QDateTime::fromSecsSinceEpoch(seconds, QTimeZone::utc());
}

} // namespace

OutputWriters::OutputWriters(const ArtGrid& grid, const QString& photoName, const ConversionOptions& options,
                             const CellArt* symbols)
    : grid_(grid), photoName_(photoName), options_(options), symbols_(symbols)
{
}

const QImage& OutputWriters::picture()
{
    if (picture_.isNull()) {
        picture_ = drawScaledGrid(grid_, options_.scale);
        setDotsPerInch(picture_, options_.dotsPerInch);
    }
    return picture_;
}

QByteArray OutputWriters::write(OutputKind kind)
{
    switch (kind) {
    case OutputKind::Jpeg:
        // At scale 1 a JPEG alone is drawn band by band into the encoder, with no full-size picture.
        if (!options_.wants(OutputKind::Png) && options_.scale == 1)
            return drawGridAsJpeg(grid_, options_.dotsPerInch);
        return encodeJpeg(picture());
    case OutputKind::Png:
        // So is a PNG alone.
        if (!options_.wants(OutputKind::Jpeg) && options_.scale == 1)
            return drawGridAsPng(grid_, options_.dotsPerInch);
        return encodePng(picture());
    case OutputKind::Text:
    case OutputKind::Ansi: return coreOutput(kind, grid_, options_, symbols_);
    case OutputKind::Html: return symbols_ != nullptr ? htmlCellsPage(*symbols_, photoName_) : htmlPage(grid_, photoName_);
    case OutputKind::Svg: return svgDocument(grid_, photoName_, options_.scale);
    case OutputKind::Pdf: return pdfDocument(grid_, photoName_, options_.paper, options_.scale, creationTime());
    }
    Q_UNREACHABLE();
}

} // namespace quill
