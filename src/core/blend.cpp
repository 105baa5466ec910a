#include "core/blend.h"

namespace orv::blend_detail {

// The factors are computed at run time with the same x87 operations as the inline formula,
// so the tables are bit-identical to evaluating m·k or m/255 in place.
const Weights& kWeights()
{
    static const Weights w = [] {
        Weights t;
        const long double k = 1.0L / 255.0L;
        for (int m = 0; m < 256; ++m) {
            t.a[m] = static_cast<long double>(m) * k;
            t.b[m] = static_cast<long double>(255 - m) * k;
        }
        return t;
    }();
    return w;
}

const Weights& fracWeights()
{
    static const Weights w = [] {
        Weights t;
        for (int m = 0; m < 256; ++m) {
            t.a[m] = static_cast<long double>(m) / 255.0L;
            t.b[m] = static_cast<long double>(255 - m) / 255.0L;
        }
        return t;
    }();
    return w;
}

} // namespace orv::blend_detail
