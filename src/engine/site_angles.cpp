/*
 * Divides the minutes by 60 and adds the degrees inside one AtStatement, so a failure in either
 * step is reported at the caller's site.
 */
#include "engine/site_angles.hpp"

#include "engine/checked_math.hpp"

namespace vorn {

float CombineDegreesMinutes(float degrees, float minutes, FailureSite where) {
    return AtStatement(where, [&] {
        const float fraction = StoreFloat(CheckedDivide(minutes, 60.0));
        return StoreFloat(CheckedAdd(degrees, fraction));
    });
}

}  // namespace vorn
