#include "JpegDecoder.h"

#include "Orientation.h"

#include <QIODevice>

#include "JpegErrors.h"
#include "JpegSurvey.h"

#include <algorithm>
#include <memory>
#include <new>
#include <vector>

#include <jerror.h>

namespace quill {
namespace {

// libjpeg's warnings that mean the picture's data is damaged or missing: the rest of the picture
// would be drawn from filler. The others (bytes between markers, an unknown Adobe transform code,
// a newer JFIF version, odd SOS fields of a sequential file, a bad ICC marker) leave the pixels as
// the file's writer meant them; camera files carry some of them, and they load.
bool isFatalWarning(int code)
{
    switch (code) {
    case JWRN_HIT_MARKER:        // the entropy-coded data ends before the picture does
    case JWRN_JPEG_EOF:          // the file ends (our source never raises it; kept for completeness)
    case JWRN_HUFF_BAD_CODE:     // a code that no table has
    case JWRN_ARITH_BAD_CODE:    // the same for arithmetic coding
    case JWRN_MUST_RESYNC:       // a restart marker missing or out of order: data was lost
    case JWRN_BOGUS_PROGRESSION: // refinement of coefficients never sent
        return true;
    default:
        return false;
    }
}

// A progressive file may hold any number of scans, each a pass over the whole picture: a few
// hundred bytes can keep the decoder busy for minutes. Real files have about ten; libjpeg-turbo
// suggests refusing more than 500.
constexpr int kMostScans = 500;

// The work of decoding, in blocks the scans go over, may be this many passes over the picture's
// blocks (libjpeg's standard progression takes 5 to 6, the most thorough encoders about 10),
// plus a little for small pictures with many small scans. The rest of the work is the data's own.
constexpr qint64 kMostPasses = 32;
constexpr qint64 kFreeScanBlocks = qint64(1) << 16;

// Bytes after a scan's data that its decode did not use. The decoder reads the entropy-coded
// data to the scan's last block; when bytes are left over, the codes did not mean what their
// writer meant (a damaged stretch read as other codes, which leaves tens to thousands of bytes),
// or the writer padded the scan: with a byte or two, or with zeros. That much loads.
constexpr qint64 kMostBytesLeftOver = 2;

// Reads the file in blocks. At its end the source gives libjpeg an end-of-image marker, as
// libjpeg's own sources do, but remembers it: whether the picture was complete is decided after.
struct Source : jpeg_source_mgr {
    QIODevice* device = nullptr;
    bool ended = false;
    JOCTET buffer[64 * 1024];
};

void startSource(j_decompress_ptr) {}

boolean fillBuffer(j_decompress_ptr info)
{
    auto* source = static_cast<Source*>(info->src);
    const qint64 read = source->ended ? 0 : source->device->read(reinterpret_cast<char*>(source->buffer), sizeof source->buffer);
    source->next_input_byte = source->buffer;
    if (read <= 0) {
        source->ended = true;
        source->buffer[0] = 0xff;
        source->buffer[1] = JPEG_EOI;
        source->bytes_in_buffer = 2;
    } else {
        source->bytes_in_buffer = size_t(read);
    }
    return TRUE;
}

void skipBytes(j_decompress_ptr info, long count)
{
    auto* source = static_cast<Source*>(info->src);
    while (count > long(source->bytes_in_buffer)) {
        count -= long(source->bytes_in_buffer);
        fillBuffer(info);
        if (source->ended)
            return; // the end-of-image marker stays for libjpeg to read
    }
    if (count > 0) {
        source->next_input_byte += count;
        source->bytes_in_buffer -= size_t(count);
    }
}

void endSource(j_decompress_ptr) {}

// Called as libjpeg works through the file: notes which components the scans so far covered,
// and stops a file with too many scans, or with more than the survey found.
struct ScanWatch : jpeg_progress_mgr {
    unsigned componentsSeen = 0;
    int mostScans = kMostScans;
    qint64 mostBytesLeftOver = kMostBytesLeftOver;
    bool pastHeader = false; // jpeg_read_header has returned: the scans' data is being read
};

// Warnings have level -1; the rest are trace messages, of no interest.
void judgeMessage(j_common_ptr info, int level)
{
    if (level >= 0)
        return;
    ++info->err->num_warnings;
    if (isFatalWarning(info->err->msg_code))
        stopJpegWork(info);
    // Bytes between the segments of the header are harmless (cameras leave some after their Exif
    // block); after a scan's data they are data the decode did not take.
    const auto* watch = static_cast<const ScanWatch*>(reinterpret_cast<j_decompress_ptr>(info)->progress);
    if (info->err->msg_code == JWRN_EXTRANEOUS_DATA && watch != nullptr && watch->pastHeader
        && info->err->msg_parm.i[0] > watch->mostBytesLeftOver)
        stopJpegWork(info);
}

void noteScan(j_common_ptr common)
{
    auto* info = reinterpret_cast<j_decompress_ptr>(common);
    auto* watch = static_cast<ScanWatch*>(info->progress);
    for (int i = 0; i < info->comps_in_scan && i < MAX_COMPS_IN_SCAN; ++i) {
        if (info->cur_comp_info[i] != nullptr && info->cur_comp_info[i]->component_index < 32)
            watch->componentsSeen |= 1u << info->cur_comp_info[i]->component_index;
    }
    if (info->input_scan_number > watch->mostScans)
        stopJpegWork(common);
}

// One file's libjpeg session, with the source and the scan watch libjpeg calls back.
struct Session : JpegSession<jpeg_decompress_struct, jpeg_destroy_decompress> {
    Source source;
    ScanWatch watch;
};

// A Huffman-coded scan spends at least one bit on each 8 x 8 block of the picture. A file
// holding fewer bytes of entropy-coded data than a quarter of that for the size its header claims
// cannot hold the picture (arithmetic coding could in principle go below; no camera writes it).
// Comments and other segments do not count: they cannot stand in for picture data.
constexpr qint64 kMostPixelsPerByte = 64 * 8 * 4;

// Whether the file's data can carry the picture its header claims, and the work of decoding it
// stays within kMostPasses. Decided before libjpeg allocates anything for the picture: a
// progressive file's coefficients (128 bytes a block) are held whole for the whole decode.
bool dataCarriesClaim(const JpegSurvey& survey, QSize claimed)
{
    if (!survey.framed || survey.size != claimed || survey.scans < 1 || survey.scans > kMostScans)
        return false;
    if (qint64(claimed.width()) * claimed.height() / kMostPixelsPerByte > survey.entropyBytes)
        return false;
    if (survey.scanTooShort || survey.componentWithoutDc)
        return false;
    return survey.scanBlocks <= kMostPasses * survey.pictureBlocks + kFreeScanBlocks;
}

bool readHeader(Session& session, QIODevice& file, qint64 byteBudget)
{
    jpeg_decompress_struct& info = session.info;
    info.err = quietJpegErrors(session.errors);
    session.errors.emit_message = judgeMessage;
    if (setjmp(session.errors.jump) != 0)
        return false;

    jpeg_create_decompress(&info);
    session.created = true;
    info.mem->max_memory_to_use = long(std::min<qint64>(byteBudget, LONG_MAX));

    session.source.device = &file;
    session.source.init_source = startSource;
    session.source.fill_input_buffer = fillBuffer;
    session.source.skip_input_data = skipBytes;
    session.source.resync_to_restart = jpeg_resync_to_restart;
    session.source.term_source = endSource;
    session.source.bytes_in_buffer = 0;
    session.source.next_input_byte = nullptr;
    info.src = &session.source;

    session.watch.progress_monitor = noteScan;
    info.progress = &session.watch;

    jpeg_save_markers(&info, JPEG_APP0 + 1, 0xffff);
    if (jpeg_read_header(&info, TRUE) != JPEG_HEADER_OK)
        return false;
    session.watch.pastHeader = true;
    return true;
}

int scaledLength(int length, int numerator)
{
    return int((qint64(length) * numerator + 7) / 8);
}

// The DCT scale n/8 to decode at, or 0 when even 1/8 goes over the budget.
int chooseScale(int width, int height, const LoadOptions& options)
{
    const int longer = std::max(width, height);
    const int largest = std::max(1, options.largestSide);
    const auto smallestReaching = [&](int side) {
        int n = 1;
        while (n < 8 && scaledLength(longer, n) < side)
            ++n;
        return n;
    };

    int n = 8;
    const int forTarget = options.reduceForTarget > 0 ? smallestReaching(options.reduceForTarget) : 8;
    if (scaledLength(longer, forTarget) <= largest)
        n = forTarget;
    else if (longer > largest)
        n = smallestReaching(largest);

    while (n >= 1 && qint64(scaledLength(width, n)) * scaledLength(height, n) * 4 > options.byteBudget)
        --n;
    return n;
}

// True when every coefficient of every component has come at full precision, or, without
// progression, every component has had its scan. Used when the file ended without its
// end-of-image marker: then only a complete picture loads.
bool pictureComplete(const Session& session)
{
    const jpeg_decompress_struct& info = session.info;
    if (info.arith_code)
        return false; // arithmetic coding may legally stop early: an end cannot be told from a cut
    if (info.progressive_mode) {
        if (info.coef_bits == nullptr)
            return false;
        for (int c = 0; c < info.num_components; ++c)
            for (int k = 0; k < DCTSIZE2; ++k)
                if (info.coef_bits[c][k] != 0)
                    return false;
        return true;
    }
    const unsigned all = info.num_components >= 32 ? ~0u : (1u << info.num_components) - 1;
    return (session.watch.componentsSeen & all) == all;
}

// Adobe's CMYK as Qt's reader turns it into RGB: the stored values are inverted inks.
void cmykRowToRgb(const JSAMPLE* in, quint32* out, int width)
{
    for (int x = 0; x < width; ++x, in += 4) {
        const int k = in[3];
        out[x] = 0xff000000u | quint32(k * in[0] / 255) << 16 | quint32(k * in[1] / 255) << 8 | quint32(k * in[2] / 255);
    }
}

// Sets what libjpeg delivers: the DCT scale, Qt's reader's settings, ARGB32 (or CMYK to turn into
// it). False when libjpeg rejects them.
bool prepareOutput(Session& session, int scale)
{
    jpeg_decompress_struct& info = session.info;
    if (setjmp(session.errors.jump) != 0)
        return false;
    info.scale_num = unsigned(scale);
    info.scale_denom = 8;
    info.dct_method = JDCT_ISLOW; // as Qt's reader: existing pictures keep their pixels
    info.do_fancy_upsampling = TRUE;
    const bool cmyk = info.jpeg_color_space == JCS_CMYK || info.jpeg_color_space == JCS_YCCK;
    info.out_color_space = cmyk ? JCS_CMYK : JCS_EXT_BGRA; // BGRA in memory is ARGB32 here
    jpeg_calc_output_dimensions(&info);
    return true;
}

// Decodes every row into `sink`, top to bottom.
bool decodeRows(Session& session, RowSink& sink)
{
    jpeg_decompress_struct& info = session.info;
    if (setjmp(session.errors.jump) != 0)
        return false;

    const bool cmyk = info.out_color_space == JCS_CMYK;
    JSAMPARRAY cmykRow = cmyk ? (*info.mem->alloc_sarray)(reinterpret_cast<j_common_ptr>(&info), JPOOL_IMAGE,
                                                        info.output_width * 4, 1)
                              : nullptr;
    jpeg_start_decompress(&info);
    // A progressive or multi-scan file has been read to its end by now.
    if (session.source.ended && jpeg_has_multiple_scans(&info) && !pictureComplete(session))
        return false;
    while (info.output_scanline < info.output_height) {
        const int y = int(info.output_scanline);
        if (cmyk) {
            jpeg_read_scanlines(&info, cmykRow, 1);
            cmykRowToRgb(cmykRow[0], sink.rowFor(y), int(info.output_width));
            sink.rowDone(y);
        } else {
            JSAMPROW rows[RowSink::kMostRowsAtOnce];
            const int count = std::min<int>(RowSink::kMostRowsAtOnce, int(info.output_height) - y);
            for (int i = 0; i < count; ++i)
                rows[i] = reinterpret_cast<JSAMPROW>(sink.rowFor(y + i));
            const int read = int(jpeg_read_scanlines(&info, rows, JDIMENSION(count)));
            for (int i = 0; i < read; ++i)
                sink.rowDone(y + i);
        }
    }
    // Judged before finishing: libjpeg frees the coefficient bookkeeping there.
    const bool complete = pictureComplete(session);
    jpeg_finish_decompress(&info);
    return !session.source.ended || complete;
}

QByteArray firstApp1(const jpeg_decompress_struct& info)
{
    for (jpeg_saved_marker_ptr marker = info.marker_list; marker != nullptr; marker = marker->next) {
        if (marker->marker == JPEG_APP0 + 1)
            return QByteArray(reinterpret_cast<const char*>(marker->data), qsizetype(marker->data_length));
    }
    return {};
}

} // namespace

struct JpegReader::Session : quill::Session {};

JpegReader::JpegReader(QIODevice& file, const LoadOptions& options) : session_(std::make_unique<Session>())
{
    const JpegSurvey survey = surveyJpeg(file);
    if (!readHeader(*session_, file, options.byteBudget))
        return;
    const jpeg_decompress_struct& info = session_->info;
    const int width = int(info.image_width);
    const int height = int(info.image_height);
    if (width <= 0 || height <= 0 || !dataCarriesClaim(survey, QSize(width, height)))
        return;
    session_->watch.mostScans = survey.scans;
    session_->watch.mostBytesLeftOver = std::max(kMostBytesLeftOver, survey.mostPaddingBytes);
    entropyBytes_ = survey.entropyBytes;
    const int scale = chooseScale(width, height, options);
    if (scale < 1 || !prepareOutput(*session_, scale))
        return;
    storedSize_ = QSize(width, height);
    decodedSize_ = QSize(int(info.output_width), int(info.output_height));
    orientation_ = exifOrientation(firstApp1(info));
}

JpegReader::~JpegReader() = default;

bool JpegReader::outgrowsItsData() const
{
    if (!isValid() || jpeg_has_multiple_scans(&session_->info)) // those are read whole before any row
        return false;
    // A picture decoded in full from one scan is filled as the data is read (see DecodeLimits.h).
    return quill::outgrowsItsData(qint64(decodedSize_.width()) * decodedSize_.height() * 4, entropyBytes_);
}

bool JpegReader::decode(RowSink& sink)
{
    return isValid() && decodeRows(*session_, sink);
}

namespace {

// Decodes the whole file at the smallest DCT scale, keeping nothing: whether its data holds.
bool dataHolds(QIODevice& file, const LoadOptions& options)
{
    LoadOptions smallest = options;
    smallest.reduceForTarget = 1;
    JpegReader reader(file, smallest);
    struct Nowhere : RowSink {
        size_t width;
        std::vector<quint32> rows;
        explicit Nowhere(int pixels) : width(size_t(pixels)), rows(width * kMostRowsAtOnce) {}
        quint32* rowFor(int y) override { return rows.data() + size_t(y % kMostRowsAtOnce) * width; }
        void rowDone(int) override {}
    } sink(reader.decodedSize().width());
    return reader.decode(sink) && file.seek(0);
}

} // namespace

PixelImage decodeJpeg(QIODevice& file, const LoadOptions& options)
{
    auto reader = std::make_unique<JpegReader>(file, options);
    if (!reader->isValid())
        return {};
    if (reader->outgrowsItsData()) {
        reader.reset();
        if (!file.seek(0) || !dataHolds(file, options))
            return {};
        reader = std::make_unique<JpegReader>(file, options);
        if (!reader->isValid())
            return {};
    }
    PixelImage picture;
    reserveDecodeMemory(options, qint64(reader->decodedSize().width()) * reader->decodedSize().height() * 4);
    try {
        picture = PixelImage(reader->decodedSize().width(), reader->decodedSize().height());
    } catch (const std::bad_alloc&) {
        return {}; // within the budget, yet more than this machine has: the file fails to load
    }
    struct IntoPicture : RowSink {
        PixelImage& picture;
        explicit IntoPicture(PixelImage& into) : picture(into) {}
        quint32* rowFor(int y) override { return picture.row(y); }
        void rowDone(int) override {}
    } sink(picture);
    if (!reader->decode(sink))
        return {};
    return oriented(std::move(picture), reader->orientation());
}

QSize uprightJpegSize(QIODevice& file)
{
    const auto session = std::make_unique<Session>();
    if (!readHeader(*session, file, kDecodeByteBudget))
        return {};
    QSize size(int(session->info.image_width), int(session->info.image_height));
    if (exifOrientation(firstApp1(session->info)) >= 5) // the turned and transposed ones
        size.transpose();
    return size;
}

} // namespace quill
