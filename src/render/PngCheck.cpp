/*
 * Runs a PNG in memory through libpng and keeps only the verdict, not the pixels. pngReadsCleanly
 * owns the libpng structures, the read position and the row buffer; readAll drives the decode,
 * during which libpng fetches its input through readBytes. An error there goes to stop, which
 * jumps back into readAll and makes it return false.
 */
#include "PngCheck.h"

#include <csetjmp>
#include <cstring>
#include <vector>

#include <png.h>

namespace quill {
namespace {

struct Reading {
    const QByteArray* data = nullptr;
    qsizetype at = 0;
};

void readBytes(png_structp png, png_bytep out, png_size_t count)
{
    auto* reading = static_cast<Reading*>(png_get_io_ptr(png));
    // The position never passes the size, so the difference cannot be negative. With 10 bytes
    // left, a request for 12 ends the decode before anything is copied.
    if (count > size_t(reading->data->size() - reading->at))
        png_error(png, "read past the end");
    std::memcpy(out, reading->data->constData() + reading->at, count);
    reading->at += qsizetype(count);
}

// libpng requires that an error handler does not return.
[[noreturn]] void stop(png_structp png, png_const_charp)
{
    png_longjmp(png, 1);
}

void ignore(png_structp, png_const_charp) {}

// Reads every row into `row`; longjmps out on the first error. Nothing here owns memory that a
// longjmp could leak: the caller holds the row and libpng's structures.
bool readAll(png_structp png, png_infop info, qint64 byteBudget, std::vector<png_byte>& row)
{
    if (setjmp(png_jmpbuf(png)) != 0)
        return false;
    png_read_info(png, info);
    const qint64 bytesPerPixel = png_get_bit_depth(png, info) == 16 ? 8 : 4;
    if (qint64(png_get_image_width(png, info)) * png_get_image_height(png, info) * bytesPerPixel > byteBudget)
        return false;
    // Must come before png_read_update_info, which settles the row size used below. An interlaced
    // picture takes seven passes, any other one.
    const int passes = png_set_interlace_handling(png);
    png_read_update_info(png, info);
    row.resize(png_get_rowbytes(png, info));
    const png_uint_32 height = png_get_image_height(png, info);
    // Each row overwrites the one before.
    for (int pass = 0; pass < passes; ++pass)
        for (png_uint_32 y = 0; y < height; ++y)
            png_read_row(png, row.data(), nullptr);
    // Reads on to the end chunk, so an error after the pixels fails the file too.
    png_read_end(png, nullptr);
    return true;
}

} // namespace

bool pngReadsCleanly(const QByteArray& data, qint64 byteBudget)
{
    png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, stop, ignore);
    if (png == nullptr)
        return false;
    png_infop info = png_create_info_struct(png);
    if (info == nullptr) {
        png_destroy_read_struct(&png, nullptr, nullptr);
        return false;
    }
    Reading reading{&data, 0};
    png_set_read_fn(png, &reading, readBytes);
#if defined(PNG_SET_OPTION_SUPPORTED) && defined(PNG_MAXIMUM_INFLATE_WINDOW)
    // As Qt's decoder: files whose zlib header understates its window still read.
    png_set_option(png, PNG_MAXIMUM_INFLATE_WINDOW, PNG_OPTION_ON);
#endif
    std::vector<png_byte> row;
    const bool clean = readAll(png, info, byteBudget, row);
    png_destroy_read_struct(&png, &info, nullptr);
    return clean;
}

} // namespace quill
