// Rounding and clamping used by every calculation of the program.
//
// Every rounding rounds halves to even. The helpers use the C library's current rounding
// mode, which the program never changes from round-to-nearest-even.
#pragma once

#include <cfloat>
#include <cmath>
#include <cstdint>

static_assert(LDBL_MANT_DIG == 64,
              "the program computes its results in x87 extended precision (64-bit mantissa long double)");

namespace orv {

// Nearest integer of x, halves to even, as an integer. On x86-64 this is the x87 store-integer
// instruction that the C library's llrintl runs, written here so that hot loops make no call.
inline std::int64_t roundHalfEven(long double x)
{
#if defined(__x86_64__) && defined(__GNUC__)
    std::int64_t r;
    asm("fistpll %0" : "=m"(r) : "t"(x) : "st");
    return r;
#else
    return std::llrintl(x);
#endif
}

// Nearest integral value of x, halves to even, kept as a long double (NaN and infinities pass).
inline long double roundHalfEvenValue(long double x) { return std::nearbyintl(x); }

// Clamp an integer to the range of a 16-bit sample.
inline std::uint16_t clampSample(std::int64_t v)
{
    return static_cast<std::uint16_t>(v < 0 ? 0 : (v > 65535 ? 65535 : v));
}

// Round x halves to even and clamp it to 0..65535; NaN gives 0.
inline std::uint16_t roundToSample(long double x)
{
    if (!(x >= 0.0L)) return 0;
    if (x >= 65535.0L) return 65535;
    return static_cast<std::uint16_t>(roundHalfEven(x));
}

// Round x halves to even and clamp it to 0..255; NaN gives 0.
inline std::uint8_t roundToByte(long double x)
{
    if (!(x >= 0.0L)) return 0;
    if (x >= 255.0L) return 255;
    return static_cast<std::uint8_t>(roundHalfEven(x));
}

// round(v / 257) for a 16-bit v: 257 is odd, so no ties occur and integer arithmetic is exact.
constexpr std::uint8_t sampleToByte257(std::uint16_t v)
{
    return static_cast<std::uint8_t>((static_cast<std::uint32_t>(v) + 128u) / 257u);
}

} // namespace orv
