// The selection blend: how a tool mixes its result with the old sample by the selection weight.
//
// Two written forms exist and each tool uses the one its definition gives:
//   blendK:    round(m·k·result + (255 − m)·k·old), k = 1/255
//   blendFrac: round(m/255 × result + (255 − m)/255 × old)
// Both are evaluated in extended precision in exactly this operand order. Weight 255 stores
// round(result) and weight 0 keeps old; both fast paths are exact (fl(255·k) is 1 in extended
// precision). The results are not clamped: a tool clamps before or after, as it is defined.
#pragma once

#include <array>
#include <cstdint>

#include "core/rounding.h"

namespace orv {

namespace blend_detail {
struct Weights {
    std::array<long double, 256> a{};  // m·k, or m/255
    std::array<long double, 256> b{};  // (255 − m)·k, or (255 − m)/255
};
const Weights& kWeights();     // the k-form factors
const Weights& fracWeights();  // the m/255-form factors
} // namespace blend_detail

// The constant k = 1/255 held in extended precision.
inline constexpr long double kBlend = 1.0L / 255.0L;

// round(m·k·result + (255 − m)·k·old), halves to even.
inline std::int64_t blendK(std::uint8_t m, long double result, long double old)
{
    if (m == 255) return roundHalfEven(result);
    if (m == 0) return roundHalfEven(old);
    const auto& w = blend_detail::kWeights();
    return roundHalfEven(w.a[m] * result + w.b[m] * old);
}

// blendK for a whole result and old value, both 0..65535, in integer arithmetic. The blended
// value is N / 255 with N = m·result + (255 − m)·old; as 255 is odd its fraction j / 255 is never
// one half but at least 1/510 away from it, while the extended-precision evaluation errs by far
// less. Both therefore round to the same integer, floor((N + 127) / 255), which needs no clamp.
inline std::uint16_t blendKWhole(std::uint32_t m, std::uint32_t result, std::uint32_t old)
{
    return static_cast<std::uint16_t>((m * result + (255 - m) * old + 127) / 255);
}

// round(m/255 × result + (255 − m)/255 × old), halves to even.
inline std::int64_t blendFrac(std::uint8_t m, long double result, long double old)
{
    if (m == 255) return roundHalfEven(result);
    if (m == 0) return roundHalfEven(old);
    const auto& w = blend_detail::fracWeights();
    return roundHalfEven(w.a[m] * result + w.b[m] * old);
}

} // namespace orv
