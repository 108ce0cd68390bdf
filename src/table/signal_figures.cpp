/*
 * Works out a satellite's dish figures from angles already computed, filling only those the
 * request asks for and leaving the sun's fields untouched for the caller.
 */
#include "table/signal_figures.hpp"

#include <cmath>

#include "dish/beam.hpp"

namespace vorn {

SignalFigures DishFigures(const Site& site, float orbitLongitude, float elevation,
                          float trueAzimuth, bool vertical, const SignalRequest& request) {
    SignalFigures figures;
    if (request.offset) figures.inclinometer = InclinometerReading(elevation, *request.offset);
    if (request.motor) {
        // Both longitudes are west positive here, east positive there.
        figures.motorAngle = MotorAngle(site.latitude, -site.longitude, -orbitLongitude);
        // The command is made from the angle just stored, so the two figures agree.
        figures.diseqc = MotorGotoCommand(*figures.motorAngle);
    }
    // With no obstacles or profiles the clearance stays unset, which is distinct from a clearance
    // of 0.
    if (!request.horizon.Empty()) {
        figures.clearance = Clearance(request.horizon, elevation, vertical ? 0.0 : trueAzimuth,
                                      request.ClearanceMargin());
    }
    return figures;
}

}  // namespace vorn
