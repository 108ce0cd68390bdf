#include "engine/site_angles.hpp"

#include "engine/checked_math.hpp"

namespace vorn {

float CombineDegreesMinutes(float degrees, float minutes, SourceLocation where) {
    const float fraction = StoreFloat(CheckedDivide(minutes, 60.0, where), where);
    return StoreFloat(CheckedAdd(degrees, fraction, where), where);
}

}  // namespace vorn
