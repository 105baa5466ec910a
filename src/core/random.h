// Random integers for the effects that draw them (noise, diffusion).
//
// An operation takes a Random& and calls it once per draw: random(n) gives 0..n − 1, and 0 for
// n ≤ 0. The program draws from FastRandom seeded from the clock; tests pass a source of their
// own whose draws they know. Operations that draw in a hot loop run it as a template over the
// source type, so that FastRandom (final) is called without a virtual call and its state stays
// in a register.
#pragma once

#include <chrono>
#include <cstdint>

namespace orv {

class Random {
public:
    virtual ~Random() = default;
    // An integer 0..n − 1, equally likely; 0 when n ≤ 0.
    virtual std::int32_t operator()(std::int32_t n) = 0;
};

// A small, fast generator (wyrand: a 64-bit Weyl sequence folded through a 128-bit product). Each
// 64-bit output serves two draws, its high half and then its low half; random(n) maps the 32 bits
// onto 0..n − 1 by a multiply and shift.
class FastRandom final : public Random {
public:
    explicit FastRandom(std::uint64_t seed) : state_(seed) {}
    // A generator seeded from the clock.
    static FastRandom fromClock()
    {
        return FastRandom(static_cast<std::uint64_t>(std::chrono::system_clock::now().time_since_epoch().count()));
    }

    std::int32_t operator()(std::int32_t n) override
    {
        if (n <= 0) return 0;
        std::uint64_t bits;
        if (spare_ != 0) {
            bits = spare_ & 0xffffffffu;
            spare_ = 0;
        } else {
            const std::uint64_t r = next();
            bits = r >> 32;
            spare_ = (r & 0xffffffffu) | kSpareHeld;
        }
        return static_cast<std::int32_t>((bits * static_cast<std::uint64_t>(n)) >> 32);
    }

    // The next 64 random bits.
    std::uint64_t next()
    {
        state_ += 0xa0761d6478bd642fULL;
        const unsigned __int128 t = static_cast<unsigned __int128>(state_) * (state_ ^ 0xe7037ed1a0b428dbULL);
        return static_cast<std::uint64_t>(t >> 64) ^ static_cast<std::uint64_t>(t);
    }

private:
    static constexpr std::uint64_t kSpareHeld = std::uint64_t{1} << 32;

    std::uint64_t state_;
    // The low half of the last output while it is unused, marked by kSpareHeld; else 0.
    std::uint64_t spare_ = 0;
};

} // namespace orv
