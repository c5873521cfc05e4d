#include "PngDecoder.h"

#include "DecodeLimits.h"

#include <csetjmp>
#include <cstring>
#include <vector>

#include <png.h>

namespace quill {
namespace {

struct Input {
    const QByteArray* data = nullptr;
    qsizetype at = 0;
    // Rows libpng has decoded, and how many the picture has: once all are there, it reads no more
    // (after its last row libpng would inflate whatever compressed data is left).
    qint64 rowsDecoded = 0;
    qint64 rowsInPicture = -1;
};

bool isComplete(const Input& input)
{
    return input.rowsInPicture >= 0 && input.rowsDecoded >= input.rowsInPicture;
}

void readBytes(png_structp png, png_bytep out, png_size_t count)
{
    auto* input = static_cast<Input*>(png_get_io_ptr(png));
    if (isComplete(*input))
        png_error(png, "the picture is complete");
    if (count > size_t(input->data->size() - input->at))
        png_error(png, "read past the end");
    std::memcpy(out, input->data->constData() + input->at, count);
    input->at += qsizetype(count);
}

[[noreturn]] void stop(png_structp png, png_const_charp)
{
    png_longjmp(png, 1);
}

void ignore(png_structp, png_const_charp) {}

// Called by libpng for every row it decodes, after the row is whole and before it is handed over.
void countRow(png_structp png, png_row_infop, png_bytep)
{
    ++static_cast<Input*>(png_get_io_ptr(png))->rowsDecoded;
}

// The rows libpng decodes for a picture: each pass's own, for an interlaced one.
qint64 rowsDecodedFor(png_uint_32 width, png_uint_32 height, bool interlaced)
{
    if (!interlaced)
        return height;
    qint64 rows = 0;
    for (int pass = 0; pass < 7; ++pass)
        if (PNG_PASS_COLS(width, pass) > 0)
            rows += PNG_PASS_ROWS(height, pass);
    return rows;
}

// Chunks whose content never reaches the pixels; zTXt, iTXt and iCCP would be inflated.
constexpr png_byte kSkippedChunks[] = "tEXt\0zTXt\0iTXt\0iCCP\0sPLT\0eXIf\0hIST\0";

} // namespace

struct PngDecoder::State {
    Input input;
    png_structp png = nullptr;
    png_infop info = nullptr;
    bool valid = false;
    bool used = false;
    QSize size;
    bool deep = false;
    bool interlaced = false;
    int passes = 1;
};

namespace {

// Header and transformations. Nothing here owns memory a longjmp could leak.
bool readHeader(png_structp png, png_infop info, bool& deep, int& passes)
{
    if (setjmp(png_jmpbuf(png)) != 0)
        return false;
    png_read_info(png, info);
    const int depth = png_get_bit_depth(png, info);
    const int colour = png_get_color_type(png, info);
    deep = depth == 16;
    png_set_expand(png); // palette to RGB, grey below 8 bits to 8, tRNS to alpha
    if (colour == PNG_COLOR_TYPE_GRAY || colour == PNG_COLOR_TYPE_GRAY_ALPHA)
        png_set_gray_to_rgb(png);
    if (deep) {
        // Format_RGBA64: red, green, blue, alpha, each a native 16-bit number.
#if Q_BYTE_ORDER == Q_LITTLE_ENDIAN
        png_set_swap(png);
#endif
        png_set_filler(png, 0xffff, PNG_FILLER_AFTER);
    } else {
        // Format_ARGB32: one native 32-bit number 0xAARRGGBB.
#if Q_BYTE_ORDER == Q_LITTLE_ENDIAN
        png_set_bgr(png);
        png_set_filler(png, 0xff, PNG_FILLER_AFTER);
#else
        png_set_swap_alpha(png);
        png_set_filler(png, 0xff, PNG_FILLER_BEFORE);
#endif
    }
    passes = png_set_interlace_handling(png);
    png_set_read_user_transform_fn(png, countRow);
    png_read_update_info(png, info);
    return png_get_rowbytes(png, info) == png_get_image_width(png, info) * (deep ? 8u : 4u);
}

// `row` is where the loop stands, kept outside this frame so that it survives a longjmp.
bool readRows(png_structp png, const Input& input, int height, int passes, PngRowSink& sink, int& row)
{
    if (setjmp(png_jmpbuf(png)) != 0) {
        if (!isComplete(input))
            return false;
        // Stopped after the last decoded row, before libpng inflated the surplus: the rows from
        // the one being read on are whole.
        for (int y = row; y < height; ++y)
            sink.rowDone(y);
        return true;
    }
    for (int pass = 0; pass < passes; ++pass) {
        for (int y = 0; y < height; ++y) {
            if (pass == passes - 1)
                row = y;
            png_read_row(png, sink.rowFor(y), nullptr);
            if (pass == passes - 1)
                sink.rowDone(y);
        }
    }
    // The end chunk is not read: past the last row lies nothing the picture needs.
    return true;
}

class WholePicture final : public PngRowSink {
public:
    explicit WholePicture(QImage& picture) : picture_(picture) {}
    uchar* rowFor(int y) override { return picture_.scanLine(y); }
    void rowDone(int) override {}

private:
    QImage& picture_;
};

} // namespace

PngDecoder::PngDecoder(const QByteArray& data) : state_(std::make_unique<State>())
{
    State& s = *state_;
    s.input.data = &data;
    s.png = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, stop, ignore);
    if (s.png == nullptr)
        return;
    s.info = png_create_info_struct(s.png);
    if (s.info == nullptr)
        return;
    png_set_read_fn(s.png, &s.input, readBytes);
#if defined(PNG_SET_OPTION_SUPPORTED) && defined(PNG_MAXIMUM_INFLATE_WINDOW)
    // As Qt's decoder: files whose zlib header understates its window still read.
    png_set_option(s.png, PNG_MAXIMUM_INFLATE_WINDOW, PNG_OPTION_ON);
#endif
    png_set_keep_unknown_chunks(s.png, PNG_HANDLE_CHUNK_NEVER, kSkippedChunks, int(sizeof kSkippedChunks / 5));
    png_set_keep_unknown_chunks(s.png, PNG_HANDLE_CHUNK_NEVER, nullptr, 0); // and every unknown one
    png_set_chunk_cache_max(s.png, 64);
    png_set_chunk_malloc_max(s.png, 1 << 20);
    if (!readHeader(s.png, s.info, s.deep, s.passes))
        return;
    s.size = QSize(int(png_get_image_width(s.png, s.info)), int(png_get_image_height(s.png, s.info)));
    s.interlaced = s.passes > 1;
    s.input.rowsInPicture = rowsDecodedFor(png_get_image_width(s.png, s.info), png_get_image_height(s.png, s.info), s.interlaced);
    s.valid = s.size.width() > 0 && s.size.height() > 0;
}

PngDecoder::~PngDecoder()
{
    if (state_->png != nullptr)
        png_destroy_read_struct(&state_->png, state_->info != nullptr ? &state_->info : nullptr, nullptr);
}

bool PngDecoder::isValid() const
{
    return state_->valid;
}

QSize PngDecoder::size() const
{
    return state_->size;
}

QImage::Format PngDecoder::format() const
{
    return state_->deep ? QImage::Format_RGBA64 : QImage::Format_ARGB32;
}

int PngDecoder::bytesPerPixel() const
{
    return state_->deep ? 8 : 4;
}

bool PngDecoder::isInterlaced() const
{
    return state_->interlaced;
}

bool PngDecoder::decode(PngRowSink& sink)
{
    if (!state_->valid || state_->used)
        return false;
    state_->used = true;
    int row = 0;
    return readRows(state_->png, state_->input, state_->size.height(), state_->passes, sink, row);
}

bool pngDataHolds(const QByteArray& data)
{
    PngDecoder decoder(data);
    if (!decoder.isValid())
        return false;
    // Interlaced passes write into the same row: what comes out is dropped anyway.
    class Nowhere final : public PngRowSink {
    public:
        explicit Nowhere(const PngDecoder& decoder) : row_(size_t(decoder.size().width()) * size_t(decoder.bytesPerPixel())) {}
        uchar* rowFor(int) override { return row_.data(); }
        void rowDone(int) override {}

    private:
        std::vector<uchar> row_;
    } sink(decoder);
    return decoder.decode(sink);
}

QImage decodePng(const QByteArray& data, qint64 byteBudget)
{
    PngDecoder decoder(data);
    if (!decoder.isValid())
        return {};
    const QSize size = decoder.size();
    if (qint64(size.width()) * size.height() * decoder.bytesPerPixel() > byteBudget)
        return {};
    // A large picture with little data is read through first: data that ends early or is damaged
    // fails before the picture is allocated and filled.
    if (outgrowsItsData(qint64(size.width()) * size.height() * decoder.bytesPerPixel(), data.size()) && !pngDataHolds(data))
        return {};
    QImage picture(size, decoder.format());
    if (picture.isNull())
        return {};
    WholePicture sink(picture);
    return decoder.decode(sink) ? picture : QImage();
}

} // namespace quill
