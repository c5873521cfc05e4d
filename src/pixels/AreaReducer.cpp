#include "AreaReducer.h"

#include <algorithm>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace quill {
namespace {

#if defined(__SSE2__)
// The four channels of a pixel in the low halves of four 32-bit lanes.
inline __m128i lanes(quint32 pixel)
{
    const __m128i zero = _mm_setzero_si128();
    return _mm_unpacklo_epi16(_mm_unpacklo_epi8(_mm_cvtsi32_si128(int(pixel)), zero), zero);
}

// Each channel times `weight` (below 2^15): one 16-bit multiply-add per lane, whose upper half is 0.
inline __m128i weighed(quint32 pixel, int weight)
{
    return _mm_madd_epi16(lanes(pixel), _mm_set1_epi32(weight));
}

// a x b in each 32-bit lane, the low 32 bits.
inline __m128i multiplied(__m128i a, int b)
{
    const __m128i factor = _mm_set1_epi32(b);
    const __m128i even = _mm_mul_epu32(a, factor);
    const __m128i odd = _mm_mul_epu32(_mm_srli_epi64(a, 32), factor);
    return _mm_unpacklo_epi32(_mm_shuffle_epi32(even, _MM_SHUFFLE(0, 0, 2, 0)), _mm_shuffle_epi32(odd, _MM_SHUFFLE(0, 0, 2, 0)));
}
#endif

} // namespace

AreaReducer::AreaReducer(QSize sourceSize, PixelImage& target, int fromRow, int toRow)
    : across_(axisFor(sourceSize.width(), target.width()))
    , down_(axisFor(sourceSize.height(), target.height()))
    , target_(target)
    , nextRow_(fromRow)
    , endRow_(toRow < 0 ? target.height() : toRow)
{
    Q_ASSERT(across_.shrinks && down_.shrinks);
    if (nextRow_ >= endRow_)
        return;
    for (int row = nextRow_; row < endRow_; ++row)
        ringRows_ = std::max(ringRows_, down_.spanLength(size_t(row)));
    firstSource_ = down_.first[size_t(nextRow_)];
    endSource_ = down_.first[size_t(endRow_ - 1)] + down_.spanLength(size_t(endRow_ - 1));
    ring_.resize(size_t(ringRows_) * size_t(target.width()) * 4);
}

void AreaReducer::addRow(int y, const quint32* pixels)
{
    if (y < firstSource_ || y >= endSource_)
        return;
    averageAcross(pixels, ring_.data() + size_t(y % ringRows_) * size_t(target_.width()) * 4);
    while (nextRow_ < endRow_ && down_.first[size_t(nextRow_)] + down_.spanLength(size_t(nextRow_)) - 1 == y)
        writeTargetRow(nextRow_++);
}

// For every target column, its span of the row: the first pixel by its weight, the middle ones by
// the unit, the last by what is left of kWhole; then in 1/16 steps, so that the rows' weighted sum
// stays within 32 bits.
void AreaReducer::averageAcross(const quint32* pixels, quint32* sums) const
{
    const int unit = across_.unit;
    for (size_t x = 0; x < across_.first.size(); ++x, sums += 4) {
        const quint32* pixel = pixels + across_.first[x];
        const int firstWeight = across_.weight[x];
        int left = kWhole - firstWeight;
#if defined(__SSE2__)
        __m128i span = weighed(*pixel, firstWeight);
        for (; left > unit; left -= unit)
            span = _mm_add_epi32(span, weighed(*++pixel, unit));
        span = _mm_add_epi32(span, weighed(*++pixel, left));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(sums), _mm_srli_epi32(span, 4));
#else
        quint32 span[4] = {};
        const auto add = [&](quint32 value, int weight) {
            for (int c = 0; c < 4; ++c)
                span[c] += (value >> (8 * c) & 0xff) * quint32(weight);
        };
        add(*pixel, firstWeight);
        for (; left > unit; left -= unit)
            add(*++pixel, unit);
        add(*++pixel, left);
        for (int c = 0; c < 4; ++c)
            sums[c] = span[c] >> 4;
#endif
    }
}

// The target row from the spans of its source rows, weighed as the columns were.
void AreaReducer::writeTargetRow(int row)
{
    const int width = target_.width();
    const int first = down_.first[size_t(row)];
    const int length = down_.spanLength(size_t(row));
    sourceRows_.clear();
    for (int k = 0; k < length; ++k) {
        const int weight = k == 0 ? down_.weight[size_t(row)] : k == length - 1 ? down_.lastWeight(size_t(row)) : down_.unit;
        sourceRows_.push_back({ring_.data() + size_t((first + k) % ringRows_) * size_t(width) * 4, weight});
    }
    quint32* out = target_.row(row);
    for (int x = 0; x < width; ++x) {
#if defined(__SSE2__)
        __m128i sums = _mm_setzero_si128();
        for (const auto& [spans, weight] : sourceRows_)
            sums = _mm_add_epi32(sums, multiplied(_mm_loadu_si128(reinterpret_cast<const __m128i*>(spans + 4 * x)), weight));
        const __m128i channels = _mm_srli_epi32(sums, 24);
        const __m128i words = _mm_packs_epi32(channels, channels);
        out[x] = quint32(_mm_cvtsi128_si32(_mm_packus_epi16(words, words)));
#else
        quint32 sums[4] = {};
        for (const auto& [spans, weight] : sourceRows_)
            for (int c = 0; c < 4; ++c)
                sums[c] += spans[4 * x + c] * quint32(weight);
        out[x] = (sums[0] >> 24) | (sums[1] >> 24) << 8 | (sums[2] >> 24) << 16 | (sums[3] >> 24) << 24;
#endif
    }
}

} // namespace quill
