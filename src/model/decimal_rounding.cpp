/*
 * Rounds a decimal significand and power of ten to a double in two steps, using only whole-number
 * arithmetic until the final scaling. The value becomes a fraction of two big integers, whose bit
 * lengths give its binary exponent. Long division then yields a 64-bit quotient, and the remainder
 * decides the first rounding. The second rounding sees only that rounded quotient, so the result
 * can differ from rounding the exact value straight to a double.
 */
#include "model/decimal_rounding.hpp"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <vector>

namespace vorn {
namespace {

// A non-negative whole number in 32-bit limbs, least significant first, with
// what the rounding needs and no more.
struct Natural {
    std::vector<std::uint32_t> limbs;  // no leading zero limb; zero is empty

    explicit Natural(std::uint64_t value) {
        for (; value != 0; value >>= 32) limbs.push_back(static_cast<std::uint32_t>(value));
    }

    void Trim() {
        while (!limbs.empty() && limbs.back() == 0) limbs.pop_back();
    }

    // The 64-bit product cannot overflow: (2^32-1)^2 plus a carry below 2^32 stays under 2^64.
    void MultiplyBy(std::uint32_t factor) {
        std::uint64_t carry = 0;
        for (std::uint32_t& limb : limbs) {
            const std::uint64_t product = std::uint64_t{limb} * factor + carry;
            limb = static_cast<std::uint32_t>(product);
            carry = product >> 32;
        }
        if (carry != 0) limbs.push_back(static_cast<std::uint32_t>(carry));
    }

    void ShiftLeft(int bits) {
        if (limbs.empty() || bits == 0) return;
        const auto whole = static_cast<std::size_t>(bits / 32);
        const int part = bits % 32;
        limbs.insert(limbs.begin(), whole, 0);
        // Stops here for whole-limb shifts, since the loop would otherwise shift a 32-bit limb by
        // 32, which is undefined.
        if (part == 0) return;
        std::uint32_t carry = 0;
        for (std::size_t i = whole; i < limbs.size(); ++i) {
            const std::uint32_t limb = limbs[i];
            limbs[i] = (limb << part) | carry;
            carry = limb >> (32 - part);
        }
        if (carry != 0) limbs.push_back(carry);
    }

    int BitLength() const {
        if (limbs.empty()) return 0;
        int bits = static_cast<int>(limbs.size() - 1) * 32;
        for (std::uint32_t top = limbs.back(); top != 0; top >>= 1) ++bits;
        return bits;
    }

    // this -= other, other <= this.
    void Subtract(const Natural& other) {
        std::int64_t borrow = 0;
        for (std::size_t i = 0; i < limbs.size(); ++i) {
            std::int64_t difference =
                std::int64_t{limbs[i]} - borrow - (i < other.limbs.size() ? other.limbs[i] : 0);
            borrow = difference < 0 ? 1 : 0;
            if (difference < 0) difference += std::int64_t{1} << 32;
            limbs[i] = static_cast<std::uint32_t>(difference);
        }
        Trim();
    }
};

// Comparing sizes first is valid only because neither number has leading zero limbs, hence the
// Trim after a subtraction.
int Compare(const Natural& a, const Natural& b) {
    if (a.limbs.size() != b.limbs.size()) return a.limbs.size() < b.limbs.size() ? -1 : 1;
    for (std::size_t i = a.limbs.size(); i-- > 0;) {
        if (a.limbs[i] != b.limbs[i]) return a.limbs[i] < b.limbs[i] ? -1 : 1;
    }
    return 0;
}

Natural Shifted(Natural value, int bits) {
    value.ShiftLeft(bits);
    return value;
}

Natural PowerOfTen(int exponent) {
    Natural power(1);
    for (int i = 0; i < exponent; ++i) power.MultiplyBy(10);
    return power;
}

}  // namespace

double RoundDecimalThroughExtended(std::uint64_t significand, int scale) {
    // The value is numerator / denominator, both whole.
    Natural numerator(significand);
    for (int i = 0; i < scale; ++i) numerator.MultiplyBy(10);
    const Natural denominator = PowerOfTen(std::max(-scale, 0));

    // 2^e <= value < 2^(e+1).
    int e = numerator.BitLength() - denominator.BitLength();
    // The difference of the bit lengths is either e or one too high. For 0.1, 1/10 gives 1 - 4 =
    // -3; 1 x 2^3 = 8 is below 10, so e becomes -4.
    const bool below = e >= 0 ? Compare(numerator, Shifted(denominator, e)) < 0
                              : Compare(Shifted(numerator, -e), denominator) < 0;
    if (below) --e;

    // The 64-bit significand: the quotient value x 2^(63-e), in [2^63, 2^64),
    // by long division, and its remainder.
    Natural remainder = Shifted(numerator, std::max(63 - e, 0));
    // At most one side is shifted, by a non-negative count, so the scaling by 2^(63-e) stays
    // exact.
    const Natural divisor = Shifted(denominator, std::max(e - 63, 0));
    std::uint64_t quotient = 0;
    for (int bit = 63; bit >= 0; --bit) {
        const Natural part = Shifted(divisor, bit);
        if (Compare(remainder, part) >= 0) {
            remainder.Subtract(part);
            quotient |= std::uint64_t{1} << bit;
        }
    }
    // Twice the remainder against the divisor tells whether the lost part is below, at or above
    // one half, without a fraction.
    const int half = Compare(Shifted(remainder, 1), divisor);
    if (half > 0 || (half == 0 && (quotient & 1) != 0)) {
        // Rounding up all ones would wrap to 0; the carry gives 2^63 with the exponent one higher.
        if (quotient == ~std::uint64_t{0}) {
            quotient = std::uint64_t{1} << 63;
            ++e;
        } else {
            ++quotient;
        }
    }

    // Then to 53 bits, from the 11 bits dropped.
    constexpr std::uint64_t kDropped = (std::uint64_t{1} << 11) - 1;
    constexpr std::uint64_t kHalf = std::uint64_t{1} << 10;
    const std::uint64_t low = quotient & kDropped;
    std::uint64_t kept = quotient >> 11;
    // At a tie, low is 1024: an odd kept goes up to even, an even one stays.
    if (low > kHalf || (low == kHalf && (kept & 1) != 0)) ++kept;
    if (kept == std::uint64_t{1} << 53) {
        kept >>= 1;
        ++e;
    }
    // kept is now in [2^52, 2^53), so the cast is exact.
    return std::ldexp(static_cast<double>(kept), e - 52);
}

}  // namespace vorn
