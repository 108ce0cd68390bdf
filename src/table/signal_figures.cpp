#include "table/signal_figures.hpp"

#include <cmath>

#include "dish/beam.hpp"

namespace vorn {

SignalFigures DishFigures(const Site& site, float orbitLongitude, const LookAngles& angles,
                          bool vertical, const SignalRequest& request) {
    SignalFigures figures;
    if (request.offset)
        figures.inclinometer = InclinometerReading(angles.elevation, *request.offset);
    if (request.motor) {
        // Both longitudes are west positive here, east positive there.
        figures.motorAngle = MotorAngle(site.latitude, -site.longitude, -orbitLongitude);
        figures.diseqc = MotorGotoCommand(*figures.motorAngle);
    }
    if (!request.horizon.Empty()) {
        const double azimuth =
            vertical ? 0.0
                     : std::fmod(std::fmod(double{angles.azimuth} - site.magneticVariation, 360.0) +
                                     360.0,
                                 360.0);
        figures.clearance =
            Clearance(request.horizon, angles.elevation, azimuth, request.ClearanceMargin());
    }
    return figures;
}

}  // namespace vorn
