/*
 * Holds the accepted range of each orbital element: RangeFault returns an empty text for a value
 * within it, otherwise the range in words for a message.
 */
#include "orbit/element_set.hpp"

namespace vorn::orbit {

std::string_view RangeFault(ElementField field, double value) {
    switch (field) {
        // The tests ask whether the value is inside, so NaN, which fails every comparison, is
        // reported as out of range.
        case ElementField::MeanMotion:
            // Nothing in orbit goes round more than 20 times a day.
            return value > 0 && value <= 20 ? "" : "above 0 up to 20 revolutions a day";
        case ElementField::Eccentricity: return value >= 0 && value < 1 ? "" : "0 up to 1";
        case ElementField::Inclination: return value >= 0 && value <= 180 ? "" : "0 to 180 degrees";
        case ElementField::AscendingNode:
        case ElementField::ArgumentOfPerigee:
        // Both 0 and 360 are accepted, though they are the same angle.
        case ElementField::MeanAnomaly: return value >= 0 && value <= 360 ? "" : "0 to 360 degrees";
    }
    return "";
}

}  // namespace vorn::orbit
