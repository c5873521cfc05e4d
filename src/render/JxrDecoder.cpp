#include "JxrDecoder.h"

#include "ChildProcess.h"
#include "Orientation.h"
#include "PixelBridge.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdint>
#include <cstring>
#include <iterator>
#include <new>

// libjxr's headers define short macros (min, max, Call, Report...): they come after every other
// header and never leave this file.
#include <JXRGlue.h>
#undef min
#undef max

namespace quill {
namespace {

// A layout libjxr can hand over and Qt takes as it is.
struct Target {
    const PKPixelFormatGUID* layout;
    int bitsPerPixel;
    QImage::Format format;
    bool alpha;
};

// In order of preference; the alpha layouts are tried only for files with alpha, so it is kept.
const Target kTargets[] = {
    {&GUID_PKPixelFormat32bppRGBA, 32, QImage::Format_RGBA8888, true},
    {&GUID_PKPixelFormat32bppPRGBA, 32, QImage::Format_RGBA8888_Premultiplied, true},
    {&GUID_PKPixelFormat24bppRGB, 24, QImage::Format_RGB888, false},
    {&GUID_PKPixelFormat32bppRGB, 32, QImage::Format_RGBX8888, false},
    {&GUID_PKPixelFormat8bppGray, 8, QImage::Format_Grayscale8, false},
};

bool sameLayout(const PKPixelFormatGUID& a, const PKPixelFormatGUID& b)
{
    return std::memcmp(&a, &b, sizeof a) == 0;
}

// libjxr converts in one step only; a layout is usable when it is the source's own or one
// of the source's direct conversions.
bool convertsTo(const PKPixelFormatGUID& source, const PKPixelFormatGUID& target)
{
    if (sameLayout(source, target))
        return true;
    for (U32 i = 0;; ++i) {
        const PKPixelFormatGUID* next = nullptr;
        if (Failed(PKFormatConverter_EnumConversions(&source, i, &next)) || next == nullptr)
            return false;
        if (sameLayout(*next, target))
            return true;
    }
}

// The index of the layout to decode into, or -1 when libjxr has none for this source.
int targetFor(const PKPixelFormatGUID& source, bool hasAlpha)
{
    for (int i = 0; i < int(std::size(kTargets)); ++i) {
        if ((hasAlpha || !kTargets[i].alpha) && convertsTo(source, *kTargets[i].layout))
            return i;
    }
    return -1;
}

// Owns libjxr's objects for one decode; released in reverse order of creation.
struct Session {
    WMPStream* stream = nullptr;
    PKImageDecode* decoder = nullptr;
    PKFormatConverter* converter = nullptr;

    Session() = default;
    Session(const Session&) = delete;
    Session& operator=(const Session&) = delete;
    ~Session()
    {
        if (converter != nullptr)
            converter->Release(&converter);
        if (decoder != nullptr)
            decoder->Release(&decoder);
        if (stream != nullptr)
            CloseWS_Memory(&stream);
    }
};

// What the decoding process leaves at the start of the shared memory, before the rows.
struct Report {
    std::atomic<qint64> pixels; // published before the pixels are decoded
    qint32 width;
    qint32 height;
    qint64 stride;
    qint32 target;      // index into kTargets
    qint32 orientation; // the container's transformation entry, libjxr's ORIENTATION
};
static_assert(std::atomic<qint64>::is_always_lock_free);
constexpr qint64 kRowsOffset = 64;
static_assert(sizeof(Report) <= kRowsOffset);

// JPEG XR spends bits on every 16 x 16 macroblock: libjxr's encoder about three on a flat grey
// picture, its flattest. Image data with less than one bit for each macroblock its header claims
// (a third of that) cannot hold the picture.
constexpr qint64 kMostPixelsPerByte = 256 * 8;

// libjxr's orientations as Exif numbers: it turns clockwise first, then flips.
int exifOrientationOf(qint32 orientation)
{
    static const int kExif[O_MAX] = {1, 4, 2, 3, 6, 7, 5, 8};
    return orientation >= 0 && orientation < O_MAX ? kExif[orientation] : 0;
}

// libjxr decodes lossless noise, its slowest case, at about 5 megapixels a second here; five
// times that, plus time for the header, tells a slow decode from one that loops.
std::chrono::milliseconds timeLimitFor(qint64 pixels)
{
    return std::chrono::milliseconds(5000 + pixels / 1000);
}

// Bytes of one row: room for the source layout too, since libjxr decodes in it and converts in
// place; 16-byte aligned.
qint64 strideFor(qint32 width, qint64 sourceBits, const Target& target)
{
    const qint64 bits = std::max<qint64>(sourceBits, target.bitsPerPixel);
    return ((qint64(width) * bits + 7) / 8 + 15) / 16 * 16;
}

// Runs in the child process.
bool decodeInto(const QByteArray& data, qint64 byteBudget, Report& report, uchar* rows)
{
    Session session;
    if (Failed(CreateWS_Memory(&session.stream, const_cast<char*>(data.constData()), size_t(data.size())))
        || Failed(PKImageDecode_Create_WMP(&session.decoder))
        || Failed(session.decoder->Initialize(session.decoder, session.stream)))
        return false;

    // A file cut short: libjxr would go on decoding whatever lies past the end. libjxr's own
    // encoder writes the alpha plane's end offset where its byte count belongs; both are taken.
    const auto& wmp = session.decoder->WMP;
    const qint64 size = data.size();
    const qint64 alphaOffset = wmp.wmiDEMisc.uAlphaOffset;
    const qint64 alphaCount = wmp.wmiDEMisc.uAlphaByteCount;
    if (wmp.wmiDEMisc.uImageByteCount == 0 || qint64(wmp.wmiDEMisc.uImageOffset) + wmp.wmiDEMisc.uImageByteCount > size
        || (wmp.bHasAlpha && !(alphaOffset + alphaCount <= size || (alphaOffset < alphaCount && alphaCount <= size))))
        return false;
    // The picture's own data, and its alpha plane's: what its claimed size is held to.
    const qint64 imageBytes = qint64(wmp.wmiDEMisc.uImageByteCount) + (wmp.bHasAlpha ? std::min(alphaCount, size) : 0);
    // The alpha plane is decoded only when asked for.
    session.decoder->WMP.wmiSCP.uAlphaMode = wmp.bHasAlpha ? 2 : 0;
    // libjxr fails to decode into a turned picture: the rows come as stored, and the parent turns
    // them (the size below is then the stored one too).
    report.orientation = wmp.fOrientationFromContainer ? qint32(wmp.oOrientationFromContainer) : O_NONE;
    session.decoder->WMP.wmiI.oOrientation = O_NONE;

    PKPixelFormatGUID source;
    I32 width = 0;
    I32 height = 0;
    if (Failed(session.decoder->GetPixelFormat(session.decoder, &source))
        || Failed(session.decoder->GetSize(session.decoder, &width, &height))
        || width <= 0 || height <= 0 || qint64(width) * height > imageBytes * kMostPixelsPerByte)
        return false;

    PKPixelInfo info{};
    info.pGUIDPixFmt = &source;
    if (Failed(PixelFormatLookup(&info, LOOKUP_FORWARD)))
        return false;
    const int target = targetFor(source, (info.grBit & PK_pixfmtHasAlpha) != 0);
    if (target < 0)
        return false;
    const qint64 stride = strideFor(width, info.cbitUnit, kTargets[target]);
    if (stride > qint64(UINT32_MAX) || stride > byteBudget / height)
        return false;
    report.pixels.store(qint64(width) * height);

    if (Failed(PKCodecFactory_CreateFormatConverter(&session.converter))
        || Failed(session.converter->Initialize(session.converter, session.decoder, nullptr, *kTargets[target].layout)))
        return false;
    const PKRect whole = {0, 0, width, height};
    if (Failed(session.converter->Copy(session.converter, &whole, rows, U32(stride))))
        return false;

    report.width = width;
    report.height = height;
    report.stride = stride;
    report.target = target;
    return true;
}

} // namespace

QImage decodeJpegXr(const QByteArray& data, qint64 byteBudget)
{
    // Every JPEG XR file starts so ("II", 0xBC, the version): anything else is not worth a process.
    if (!data.startsWith(QByteArray("II\xbc", 3)) || byteBudget <= 0)
        return {};

    // libjxr is not hardened against damaged files: a corrupted bit stream makes it read far out
    // of bounds, fail its assertions or loop. It therefore decodes in a child process; a crash or
    // an overrun there is a failed load here.
    SharedMemory shared(kRowsOffset + byteBudget);
    if (!shared.isValid())
        return {};
    auto* report = new (shared.data()) Report{};
    uchar* rows = shared.data() + kRowsOffset;
    const bool decoded = runInChildProcess([&] { return decodeInto(data, byteBudget, *report, rows); },
                                           [&] { return timeLimitFor(report->pixels.load()); });
    if (!decoded)
        return {};

    // The child worked on untrusted data: its report is believed only when it is consistent.
    const int target = report->target;
    if (target < 0 || target >= int(std::size(kTargets)) || report->width <= 0 || report->height <= 0
        || report->stride < strideFor(report->width, 0, kTargets[target]) || report->stride > byteBudget / report->height)
        return {};
    const int orientation = exifOrientationOf(report->orientation);
    if (orientation == 0)
        return {};
    const QImage view(rows, report->width, report->height, qsizetype(report->stride), kTargets[target].format);
    const QImage converted = view.convertToFormat(QImage::Format_ARGB32_Premultiplied); // a copy: `rows` goes
    return orientation == 1 ? converted : toImage(oriented(pixelsOf(converted), orientation));
}

} // namespace quill
