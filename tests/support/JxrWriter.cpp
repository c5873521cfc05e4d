// The JPEG XR writer of the test-picture factory: libjxr's encoder, in this process.
#include "SampleFiles.h"

#include <QFile>
#include <QTemporaryDir>

#include <vector>

// libjxr's headers define short macros (min, max...): they come last.
#include <JXRGlue.h>
#undef min
#undef max

namespace samples {
namespace {

// What one JxrLayout means to both sides: the packer uses bytesPerPixel and alpha to place the
// bytes, the encoder gets format and colours. The two must agree, since libjxr reads the rows
// purely by the format. format points at a libjxr constant and is not owned.
struct Layout {
    const PKPixelFormatGUID* format;
    int bytesPerPixel;
    COLORFORMAT colours;
    bool alpha;
};

Layout layoutOf(JxrLayout layout)
{
    switch (layout) {
    case JxrLayout::Rgb24: return {&GUID_PKPixelFormat24bppRGB, 3, YUV_444, false};
    case JxrLayout::Bgra32: return {&GUID_PKPixelFormat32bppBGRA, 4, YUV_444, true};
    case JxrLayout::Gray8: return {&GUID_PKPixelFormat8bppGray, 1, Y_ONLY, false};
    }
    return {};
}

// The picture's rows in the layout's byte order, from straight (not premultiplied) ARGB.
std::vector<U8> rowsOf(const QImage& picture, const Layout& layout, int stride)
{
    const QImage argb = picture.convertToFormat(QImage::Format_ARGB32);
    // The vector starts zeroed, so the padding at the end of each row is always zero.
    std::vector<U8> rows(size_t(stride) * argb.height());
    for (int y = 0; y < argb.height(); ++y) {
        const auto* in = reinterpret_cast<const QRgb*>(argb.constScanLine(y));
        U8* out = rows.data() + size_t(y) * stride;
        for (int x = 0; x < argb.width(); ++x, out += layout.bytesPerPixel) {
            const QRgb p = in[x];
            if (layout.bytesPerPixel == 1) {
                out[0] = U8(qGray(p));
            } else if (layout.alpha) {
                // The order follows the pixel format: blue first for 32bppBGRA, but red first for
                // the 24bppRGB case below.
                out[0] = U8(qBlue(p)), out[1] = U8(qGreen(p)), out[2] = U8(qRed(p)), out[3] = U8(qAlpha(p));
            } else {
                out[0] = U8(qRed(p)), out[1] = U8(qGreen(p)), out[2] = U8(qBlue(p));
            }
        }
    }
    return rows;
}

bool writeJpegXr(const QImage& picture, JxrLayout which, int orientation, const QString& path)
{
    const Layout layout = layoutOf(which);
    // Rounds each row up to a multiple of four bytes. Five RGB pixels take 15 bytes, and (15 + 3)
    // / 4 * 4 gives 16. rowsOf and WritePixels must get this same stride.
    const int stride = (picture.width() * layout.bytesPerPixel + 3) / 4 * 4;
    std::vector<U8> rows = rowsOf(picture, layout, stride);

    WMPStream* stream = nullptr;
    if (Failed(CreateWS_File(&stream, QFile::encodeName(path).constData(), "wb")))
        return false;
    PKImageEncode* encoder = nullptr;
    if (Failed(PKImageEncode_Create_WMP(&encoder))) {
        // No encoder holds the stream yet, so it has to be closed here.
        stream->Close(&stream);
        return false;
    }

    CWMIStrCodecParam params{};
    params.cfColorFormat = layout.colours;
    params.bdBitDepth = BD_LONG;
    params.bfBitstreamFormat = FREQUENCY;
    params.bProgressiveMode = TRUE;
    params.olOverlap = OL_ONE;
    params.sbSubband = SB_ALL;
    params.uAlphaMode = layout.alpha ? 2 : 0; // planar alpha
    params.uiDefaultQPIndex = 1;              // lossless
    params.uiDefaultQPIndexAlpha = 1;

    // The encoder owns the stream from Initialize on and closes it on Release.
    if (Failed(encoder->Initialize(encoder, stream, &params, sizeof params))) {
        encoder->Release(&encoder);
        return false;
    }
    encoder->WMP.oOrientation = ORIENTATION(orientation); // the container's transformation entry
    // The chain stops at the first failure. Format, size and resolution are set before
    // WritePixels, which takes the whole picture in one call.
    const bool ok = !Failed(encoder->SetPixelFormat(encoder, *layout.format))
        && !Failed(encoder->SetSize(encoder, picture.width(), picture.height()))
        && !Failed(encoder->SetResolution(encoder, 96.f, 96.f))
        && !Failed(encoder->WritePixels(encoder, U32(picture.height()), rows.data(), U32(stride)));
    // Release comes before the return because it closes the file, which jpegXrFile then reads back
    // by its path.
    encoder->Release(&encoder);
    return ok;
}

} // namespace

// Goes through a temporary file because writeJpegXr writes to a path. A folder that could not be
// made, a failed encode and an unreadable file all give empty bytes.
QByteArray jpegXrFile(const QImage& picture, JxrLayout layout, int orientation)
{
    QTemporaryDir folder;
    const QString path = folder.filePath(QStringLiteral("picture.wmp"));
    if (!folder.isValid() || !writeJpegXr(picture, layout, orientation, path))
        return {};
    // Declared after the folder, so it is destroyed first and the file is closed before the folder
    // is removed.
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

} // namespace samples
