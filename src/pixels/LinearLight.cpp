/*
 * Converts 8-bit sRGB values to linear light and back through two tables, each built on first use
 * and then only read. The way back searches the midpoints between neighbouring values, so a value
 * that goes to light and back comes out unchanged.
 */
#include "LinearLight.h"

#include <algorithm>
#include <array>
#include <cmath>

namespace quill {
namespace {

float decode(int value)
{
    const double v = value / 255.0;
    return float(v <= 0.04045 ? v / 12.92 : std::pow((v + 0.055) / 1.055, 2.4));
}

const std::array<float, 256>& linearTable()
{
    static const std::array<float, 256> table = [] {
        std::array<float, 256> t{};
        for (int v = 0; v < 256; ++v)
            t[size_t(v)] = decode(v);
        return t;
    }();
    return table;
}

// The light halfway between neighbouring values: encoding is a search among these.
const std::array<float, 255>& boundaries()
{
    static const std::array<float, 255> table = [] {
        std::array<float, 255> t{};
        for (int v = 0; v < 255; ++v)
            t[size_t(v)] = (decode(v) + decode(v + 1)) / 2;
        return t;
    }();
    return table;
}

} // namespace

float linearLight(quint8 value)
{
    return linearTable()[value];
}

quint8 encodedLight(float linear)
{
    // Counts the midpoints at or below the light: 0 or less gives 0, and 1 or more passes all 255
    // and gives 255, so no clamp is needed.
    const auto& bounds = boundaries();
    return quint8(std::upper_bound(bounds.begin(), bounds.end(), linear) - bounds.begin());
}

quint8 lumaValue(quint32 pixel)
{
    const float y = 0.2126f * linearLight(quint8(pixel >> 16)) + 0.7152f * linearLight(quint8(pixel >> 8))
                  + 0.0722f * linearLight(quint8(pixel));
    return encodedLight(y);
}

} // namespace quill
