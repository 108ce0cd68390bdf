/*
 * Propagates one satellite's mean elements to a position and velocity by the SGP4 theory, with its
 * deep-space terms for long periods. The constructor derives the coefficients that do not depend
 * on time, and At applies them: secular drift first, then lunar-solar periodics, Kepler's equation
 * and the short-period terms. Lengths are in Earth radii, angles in radians and times in minutes
 * until At's last step gives km and km/s. For resonant orbits DeepSecular keeps its integrator's
 * state (atime_, xli_, xni_) between calls, so At changes the object, and calls on one object must
 * not run at the same time.
 */
#include "orbit/sgp4.hpp"

#include <cmath>
#include <numbers>

#include "orbit/earth_frame.hpp"

namespace vorn::orbit {

namespace {

constexpr double kPi = std::numbers::pi;
constexpr double kTwoPi = 2 * std::numbers::pi;
constexpr double kTwoThirds = 2.0 / 3.0;
constexpr double kDegree = kPi / 180;

// WGS-72, the Earth the element sets are fitted with.
constexpr double kMu = 398600.8;           // km^3/s^2
constexpr double kEarthRadius = 6378.135;  // km
constexpr double kJ2 = 0.001082616;
constexpr double kJ3 = -0.00000253881;
constexpr double kJ4 = -0.00000165597;
constexpr double kJ3OverJ2 = kJ3 / kJ2;
// sqrt(mu) in Earth radii^1.5 per minute.
const double kXke = 60.0 / std::sqrt(kEarthRadius * kEarthRadius * kEarthRadius / kMu);

constexpr double kMinutesPerDay = 1440.0;
// One revolution a day is 0.0043633 radians per minute; 1.0027 revolutions a day give 0.004375.
constexpr double kRevPerDayToRadPerMinute = kTwoPi / kMinutesPerDay;

// The lunar-solar constants: the Sun's and Moon's eccentricities, mean
// motions (radians per minute) and the solar perturbation coefficients.
constexpr double kZes = 0.01675;
constexpr double kZel = 0.05490;
constexpr double kZns = 1.19459e-5;
constexpr double kZnl = 1.5835218e-4;
// The Earth's rotation, radians per minute.
constexpr double kRptim = 4.37526908801129966e-3;

}  // namespace

// The texts are string literals, so the view returned stays valid for the whole run. The return
// after the switch serves a value that matches no enumerator.
std::string_view Sgp4ErrorText(Sgp4Error error) {
    switch (error) {
        case Sgp4Error::None: return "no error";
        case Sgp4Error::MeanEccentricity: return "its mean eccentricity leaves the range 0 to 1";
        case Sgp4Error::MeanMotion: return "its mean motion falls to zero";
        case Sgp4Error::PerturbedEccentricity:
            return "its perturbed eccentricity leaves the range 0 to 1";
        case Sgp4Error::SemiLatusRectum: return "its semi-latus rectum falls below zero";
        case Sgp4Error::Decayed: return "the satellite has decayed";
        case Sgp4Error::NotFinite: return "its elements give no finite position";
    }
    return "unknown error";
}

// Builds the coefficients in order of dependence: mean motion and axis, drag, secular rates, then
// the deep-space or higher drag terms. The mean motion must be above zero and the eccentricity
// below 1, as both kXke / noKozai and the division by omeosq rest on that.
Sgp4::Sgp4(const ElementSet& elements) {
    epoch_ = elements.epochDays;
    bstar_ = elements.bstar;
    ecco_ = elements.eccentricity;
    argpo_ = elements.argumentOfPerigee * kDegree;
    inclo_ = elements.inclination * kDegree;
    mo_ = elements.meanAnomaly * kDegree;
    nodeo_ = elements.ascendingNode * kDegree;
    const double noKozai = elements.meanMotion * kRevPerDayToRadPerMinute;

    // The mean motion and semi-major axis without the Kozai mean's J2 term.
    const double eccsq = ecco_ * ecco_;
    const double omeosq = 1 - eccsq;
    const double rteosq = std::sqrt(omeosq);
    const double cosio = std::cos(inclo_);
    const double cosio2 = cosio * cosio;
    // Kepler's third law in these units: the axis is (kXke / n)^(2/3) Earth radii. At 15.5
    // revolutions a day n is 0.06763, which gives 1.065 radii, about 417 km above the equator's
    // radius.
    const double ak = std::pow(kXke / noKozai, kTwoThirds);
    const double d1 = 0.75 * kJ2 * (3 * cosio2 - 1) / (rteosq * omeosq);
    double del = d1 / (ak * ak);
    const double adel = ak * (1 - del * del - del * (1.0 / 3.0 + 134 * del * del / 81));
    // The J2 correction is taken again from the improved axis adel; dividing by 1 + del then gives
    // the mean motion that the rest of the code uses.
    del = d1 / (adel * adel);
    no_ = noKozai / (1 + del);
    const double ao = std::pow(kXke / no_, kTwoThirds);
    const double sinio = std::sin(inclo_);
    const double po = ao * omeosq;
    const double con42 = 1 - 5 * cosio2;
    // This comes to 3 cos² i - 1, the form At uses when it recomputes the value for a perturbed
    // inclination: 2 at the equator, -1 for a polar orbit.
    con41_ = -con42 - cosio2 - cosio2;
    const double posq = po * po;
    const double rp = ao * (1 - ecco_);
    gsto_ = GreenwichSiderealTime(epoch_ + kJulianDayOfDay0);

    // The atmosphere's density parameters, lowered for a low perigee.
    const double ss = 78 / kEarthRadius + 1;
    // A perigee under 220 km drops the higher drag terms, both their coefficients at the end of
    // the constructor and their use in At.
    simple_ = rp < 220 / kEarthRadius + 1;
    double sfour = ss;
    double qzms24 = std::pow((120 - 78) / kEarthRadius, 4);
    const double perigee = (rp - 1) * kEarthRadius;
    // The lower limits join without a jump: at 156 km, perigee - 78 is the usual 78, and at 98 km
    // it is 20. A perigee of 130 km gives 52. The height sfour must stay in km until qzms24 is
    // computed, and only then becomes a distance from the Earth's centre in radii.
    if (perigee < 156) {
        sfour = perigee < 98 ? 20 : perigee - 78;
        qzms24 = std::pow((120 - sfour) / kEarthRadius, 4);
        sfour = sfour / kEarthRadius + 1;
    }
    const double pinvsq = 1 / posq;
    const double tsi = 1 / (ao - sfour);
    eta_ = ao * ecco_ * tsi;
    const double etasq = eta_ * eta_;
    const double eeta = ecco_ * eta_;
    // A perigee lower than sfour takes eta_ beyond 1; without the absolute value the power of 3.5
    // below would then have a negative base and give NaN.
    const double psisq = std::fabs(1 - etasq);
    const double coef = qzms24 * std::pow(tsi, 4);
    const double coef1 = coef / std::pow(psisq, 3.5);
    const double cc2 = coef1 * no_ *
                       (ao * (1 + 1.5 * etasq + eeta * (4 + etasq)) +
                        0.375 * kJ2 * tsi / psisq * con41_ * (8 + 3 * etasq * (8 + etasq)));
    // The drag coefficients all carry bstar_, either directly or through cc1_, so with a drag term
    // of zero tempa in At stays 1 and the orbit does not shrink.
    cc1_ = bstar_ * cc2;
    // A nearly circular orbit would make this division by the eccentricity blow up, so the term is
    // dropped at 1e-4 and below; xmcof_, which divides by eeta, follows the same limit.
    const double cc3 = ecco_ > 1e-4 ? -2 * coef * tsi * kJ3OverJ2 * no_ * sinio / ecco_ : 0;
    x1mth2_ = 1 - cosio2;
    cc4_ = 2 * no_ * coef1 * ao * omeosq *
           (eta_ * (2 + 0.5 * etasq) + ecco_ * (0.5 + 2 * etasq) -
            kJ2 * tsi / (ao * psisq) *
                (-3 * con41_ * (1 - 2 * eeta + etasq * (1.5 - 0.5 * eeta)) +
                 0.75 * x1mth2_ * (2 * etasq - eeta * (1 + etasq)) * std::cos(2 * argpo_)));
    cc5_ = 2 * coef1 * ao * omeosq * (1 + 2.75 * (etasq + eeta) + eeta * etasq);

    // Secular rates from J2 and J4.
    const double cosio4 = cosio2 * cosio2;
    const double temp1 = 1.5 * kJ2 * pinvsq * no_;
    const double temp2 = 0.5 * temp1 * kJ2 * pinvsq;
    const double temp3 = -0.46875 * kJ4 * pinvsq * pinvsq * no_;
    // mdot_ contains the mean motion itself, so mo_ + mdot_ * t is the whole mean anomaly, whereas
    // argpdot_ and nodedot_ are slow drifts alone.
    mdot_ = no_ + 0.5 * temp1 * rteosq * con41_ +
            0.0625 * temp2 * rteosq * (13 - 78 * cosio2 + 137 * cosio4);
    // The leading part follows con42 = 1 - 5 cos² i, which vanishes near 63.4 degrees; there the
    // perigee holds still but for the smaller terms.
    argpdot_ = -0.5 * temp1 * con42 + 0.0625 * temp2 * (7 - 114 * cosio2 + 395 * cosio4) +
               temp3 * (3 - 36 * cosio2 + 49 * cosio4);
    // The minus sign moves the node westward for inclinations below 90 degrees and eastward above.
    const double xhdot1 = -temp1 * cosio;
    nodedot_ = xhdot1 + (0.5 * temp2 * (4 - 19 * cosio2) + 2 * temp3 * (3 - 7 * cosio2)) * cosio;
    omgcof_ = bstar_ * cc3 * std::cos(argpo_);
    xmcof_ = ecco_ > 1e-4 ? -kTwoThirds * coef * bstar_ / eeta : 0;
    nodecf_ = 3.5 * omeosq * xhdot1 * cc1_;
    t2cof_ = 1.5 * cc1_;
    // The long-period term's 1/(1 + cos i), kept finite at i = 180 degrees.
    const double onePlusCos = std::fabs(cosio + 1) > 1.5e-12 ? 1 + cosio : 1.5e-12;
    xlcof_ = -0.25 * kJ3OverJ2 * sinio * (3 + 5 * cosio) / onePlusCos;
    aycof_ = -0.5 * kJ3OverJ2 * sinio;
    // delmo_ and sinmao_ are the epoch's values of terms that At computes again for its own time
    // and subtracts these from, so that both drag corrections start at zero.
    delmo_ = std::pow(1 + eta_ * std::cos(mo_), 3);
    sinmao_ = std::sin(mo_);
    x7thm1_ = 7 * cosio2 - 1;

    // Periods of 225 minutes or more take the deep-space terms.
    if (kTwoPi / no_ >= 225) {
        // The limit of 225 minutes is 6.4 revolutions a day. Setting simple_ here keeps the higher
        // drag terms out of deep-space orbits whatever their perigee. InitDeepSpace reads gsto_
        // and the secular rates, so it has to follow them.
        deepSpace_ = true;
        simple_ = true;
        InitDeepSpace(sinio, cosio, eccsq);
    }

    // Coefficients for higher powers of time: d2_ to d4_ shrink the axis with t² to t⁴, and t3cof_
    // to t5cof_ advance the longitude with t³ to t⁵. Each builds on the ones before it, and At
    // reads them under the same test of simple_.
    if (!simple_) {
        const double cc1sq = cc1_ * cc1_;
        d2_ = 4 * ao * tsi * cc1sq;
        const double temp = d2_ * tsi * cc1_ / 3;
        d3_ = (17 * ao + sfour) * temp;
        d4_ = 0.5 * temp * ao * tsi * (221 * ao + 31 * sfour) * cc1_;
        t3cof_ = d2_ + 2 * cc1sq;
        t4cof_ = 0.25 * (3 * d3_ + cc1_ * (12 * d2_ + 10 * cc1sq));
        t5cof_ = 0.2 * (3 * d4_ + 12 * cc1_ * d3_ + 6 * d2_ * d2_ + 15 * cc1sq * (2 * d2_ + cc1sq));
    }

    // A full run at the epoch tells at once whether the elements can be propagated. It has to come
    // last, as it reads the coefficients set above.
    initialError_ = At(0).error;
}

// Prepares what DeepSecular and DeepPeriodic use: the periodic coefficients of Sun and Moon, their
// secular rates, and the resonance terms with the integrator's start. The three arguments are
// values the constructor already has for inclo_ and ecco_, and must agree with those members.
void Sgp4::InitDeepSpace(double sinio, double cosio, double eccsq) {
    // The lunar-solar coefficients, from the orbit's orientation against the
    // Sun's and the Moon's (the Moon's node at the epoch).
    constexpr double c1ss = 2.9864797e-6;
    constexpr double c1l = 4.7968065e-7;
    constexpr double zsinis = 0.39785416;
    constexpr double zcosis = 0.91744867;
    constexpr double zcosgs = 0.1945905;
    constexpr double zsings = -0.98088458;

    const double nm = no_;
    const double em = ecco_;
    const double snodm = std::sin(nodeo_);
    const double cnodm = std::cos(nodeo_);
    const double sinomm = std::sin(argpo_);
    const double cosomm = std::cos(argpo_);
    const double sinim = sinio;
    const double cosim = cosio;
    const double emsq = em * em;
    const double betasq = 1 - emsq;
    const double rtemsq = std::sqrt(betasq);

    // Day 0 of epoch_ is Julian day 2433281.5 and 1900 January 0.5 is 2415020.0, hence the 18261.5
    // days between them.
    const double day = epoch_ + 18261.5;  // days from 1900 January 0.5
    // The Moon's node moves backwards, one turn in 2π / 9.2422029e-4 = 6798 days, or about 18.6
    // years.
    const double xnodce = std::fmod(4.5236020 - 9.2422029e-4 * day, kTwoPi);
    const double stem = std::sin(xnodce);
    const double ctem = std::cos(xnodce);
    // The Moon's inclination to the equator swings with its node: the cosine runs from 0.878 to
    // 0.949, about 28.6 to 18.3 degrees. The sine below therefore stays above 0.31 and can be
    // divided by.
    const double zcosil = 0.91375164 - 0.03568096 * ctem;
    const double zsinil = std::sqrt(1 - zcosil * zcosil);
    const double zsinhl = 0.089683511 * stem / zsinil;
    const double zcoshl = std::sqrt(1 - zsinhl * zsinhl);
    const double gam = 5.8351514 + 0.0019443680 * day;
    double zx = 0.39785416 * stem / zsinil;
    const double zy = zcoshl * ctem + 0.91744867 * zsinhl * stem;
    // zx changes its meaning here: until now an argument for atan2, which keeps the quadrant, it
    // becomes the angle whose cosine and sine go to the Moon's pass as zcosg and zsing.
    zx = gam + std::atan2(zx, zy) - xnodce;
    const double zcosgl = std::cos(zx);
    const double zsingl = std::sin(zx);

    // One pass for the Sun, one for the Moon.
    struct Body {
        // s1 to s4 scale with the body's strength cc over the satellite's mean motion; s5 to s7
        // and the z terms depend on orientation and eccentricity alone.
        double s1, s2, s3, s4, s5, s6, s7;
        double z1, z2, z3, z11, z12, z13, z21, z22, z23, z31, z32, z33;
    };
    auto terms = [&](double zcosg, double zsing, double zcosi, double zsini, double zcosh,
                     double zsinh, double cc) {
        Body b{};
        // The a terms turn the body's orbit axes into the satellite's orbital plane, and the x
        // terms turn them on by the argument of perigee; the z terms are then sums of their
        // products.
        const double a1 = zcosg * zcosh + zsing * zcosi * zsinh;
        const double a3 = -zsing * zcosh + zcosg * zcosi * zsinh;
        const double a7 = -zcosg * zsinh + zsing * zcosi * zcosh;
        const double a8 = zsing * zsini;
        const double a9 = zsing * zsinh + zcosg * zcosi * zcosh;
        const double a10 = zcosg * zsini;
        const double a2 = cosim * a7 + sinim * a8;
        const double a4 = cosim * a9 + sinim * a10;
        const double a5 = -sinim * a7 + cosim * a8;
        const double a6 = -sinim * a9 + cosim * a10;
        const double x1 = a1 * cosomm + a2 * sinomm;
        const double x2 = a3 * cosomm + a4 * sinomm;
        const double x3 = -a1 * sinomm + a2 * cosomm;
        const double x4 = -a3 * sinomm + a4 * cosomm;
        const double x5 = a5 * sinomm;
        const double x6 = a6 * sinomm;
        const double x7 = a5 * cosomm;
        const double x8 = a6 * cosomm;
        b.z31 = 12 * x1 * x1 - 3 * x3 * x3;
        b.z32 = 24 * x1 * x2 - 6 * x3 * x4;
        b.z33 = 12 * x2 * x2 - 3 * x4 * x4;
        b.z1 = 3 * (a1 * a1 + a2 * a2) + b.z31 * emsq;
        b.z2 = 6 * (a1 * a3 + a2 * a4) + b.z32 * emsq;
        b.z3 = 3 * (a3 * a3 + a4 * a4) + b.z33 * emsq;
        b.z11 = -6 * a1 * a5 + emsq * (-24 * x1 * x7 - 6 * x3 * x5);
        b.z12 =
            -6 * (a1 * a6 + a3 * a5) + emsq * (-24 * (x2 * x7 + x1 * x8) - 6 * (x3 * x6 + x4 * x5));
        b.z13 = -6 * a3 * a6 + emsq * (-24 * x2 * x8 - 6 * x4 * x6);
        b.z21 = 6 * a2 * a5 + emsq * (24 * x1 * x5 - 6 * x3 * x7);
        b.z22 =
            6 * (a4 * a5 + a2 * a6) + emsq * (24 * (x2 * x5 + x1 * x6) - 6 * (x4 * x7 + x3 * x8));
        b.z23 = 6 * a4 * a6 + emsq * (24 * x2 * x6 - 6 * x4 * x8);
        // z1 to z3 are finished in place, each doubled and given its betasq part, so these lines
        // must follow the first assignments and run once.
        b.z1 = b.z1 + b.z1 + betasq * b.z31;
        b.z2 = b.z2 + b.z2 + betasq * b.z32;
        b.z3 = b.z3 + b.z3 + betasq * b.z33;
        b.s3 = cc / nm;
        b.s2 = -0.5 * b.s3 / rtemsq;
        b.s4 = b.s3 * rtemsq;
        b.s1 = -15 * em * b.s4;
        b.s5 = x1 * x3 + x2 * x4;
        b.s6 = x2 * x3 + x1 * x4;
        b.s7 = x2 * x4 - x1 * x3;
        return b;
    };
    // The Sun's pass takes the satellite's node as it is, while the Moon's takes the node measured
    // from the Moon's own: its last two angles are the cosine and sine of that difference, written
    // out by the addition formulas.
    const Body sun = terms(zcosgs, zsings, zcosis, zsinis, cnodm, snodm, c1ss);
    const Body moon = terms(zcosgl, zsingl, zcosil, zsinil, zcoshl * cnodm + zsinhl * snodm,
                            snodm * zcoshl - cnodm * zsinhl, c1l);

    // The mean anomalies of Moon and Sun at the epoch, from rates per day; DeepPeriodic carries
    // them on with rates per minute. For the Sun, kZns * 1440 gives the same 0.017202 a day.
    zmol_ = std::fmod(4.7199672 + 0.22997150 * day - gam, kTwoPi);
    zmos_ = std::fmod(6.2565837 + 0.017201977 * day, kTwoPi);

    // The ending tells what DeepPeriodic multiplies the coefficient by: 2 goes with f2, 3 with f3
    // and 4 with sinzf. Names in s are the Sun's; ee2_, e3_ and those in x are the Moon's.
    se2_ = 2 * sun.s1 * sun.s6;
    se3_ = 2 * sun.s1 * sun.s7;
    si2_ = 2 * sun.s2 * sun.z12;
    si3_ = 2 * sun.s2 * (sun.z13 - sun.z11);
    sl2_ = -2 * sun.s3 * sun.z2;
    sl3_ = -2 * sun.s3 * (sun.z3 - sun.z1);
    sl4_ = -2 * sun.s3 * (-21 - 9 * emsq) * kZes;
    sgh2_ = 2 * sun.s4 * sun.z32;
    sgh3_ = 2 * sun.s4 * (sun.z33 - sun.z31);
    sgh4_ = -18 * sun.s4 * kZes;
    sh2_ = -2 * sun.s2 * sun.z22;
    sh3_ = -2 * sun.s2 * (sun.z23 - sun.z21);
    ee2_ = 2 * moon.s1 * moon.s6;
    e3_ = 2 * moon.s1 * moon.s7;
    xi2_ = 2 * moon.s2 * moon.z12;
    xi3_ = 2 * moon.s2 * (moon.z13 - moon.z11);
    xl2_ = -2 * moon.s3 * moon.z2;
    xl3_ = -2 * moon.s3 * (moon.z3 - moon.z1);
    xl4_ = -2 * moon.s3 * (-21 - 9 * emsq) * kZel;
    xgh2_ = 2 * moon.s4 * moon.z32;
    xgh3_ = 2 * moon.s4 * (moon.z33 - moon.z31);
    xgh4_ = -18 * moon.s4 * kZel;
    xh2_ = -2 * moon.s2 * moon.z22;
    xh3_ = -2 * moon.s2 * (moon.z23 - moon.z21);

    // Secular rates of the lunar-solar terms.
    constexpr double nearEquatorial = 5.2359877e-2;  // 3 degrees
    // The node's rate is divided by the sine of the inclination, which would swell without limit
    // near 0 or 180 degrees, so within 3 degrees of either its lunar-solar part is set to zero.
    // The tests of sinim below also keep an exact zero from giving 0 / 0, a NaN.
    const bool equatorial = inclo_ < nearEquatorial || inclo_ > kPi - nearEquatorial;
    const double ses = sun.s1 * kZns * sun.s5;
    const double sis = sun.s2 * kZns * (sun.z11 + sun.z13);
    const double sls = -kZns * sun.s3 * (sun.z1 + sun.z3 - 14 - 6 * emsq);
    const double sghs = sun.s4 * kZns * (sun.z31 + sun.z33 - 6);
    double shs = equatorial ? 0 : -kZns * sun.s2 * (sun.z21 + sun.z23);
    if (sinim != 0) shs /= sinim;
    // What the node gains is taken from the perigee, scaled by cos i, as the perigee is measured
    // from the node; the Moon's share is handled alike below.
    const double sgs = sghs - cosim * shs;
    dedt_ = ses + moon.s1 * kZnl * moon.s5;
    didt_ = sis + moon.s2 * kZnl * (moon.z11 + moon.z13);
    dmdt_ = sls - kZnl * moon.s3 * (moon.z1 + moon.z3 - 14 - 6 * emsq);
    const double sghl = moon.s4 * kZnl * (moon.z31 + moon.z33 - 6);
    const double shll = equatorial ? 0 : -kZnl * moon.s2 * (moon.z21 + moon.z23);
    domdt_ = sgs + sghl;
    dnodt_ = shs;
    if (sinim != 0) {
        domdt_ -= cosim / sinim * shll;
        dnodt_ += shll / sinim;
    }

    // The Earth's tesseral harmonics in resonance: a one-day orbit, or a
    // half-day orbit of high eccentricity.
    resonance_ = 0;
    // As periods, the first band runs between 1200 and 1800 minutes and the second from 680 to
    // about 761 minutes, the latter with an eccentricity of at least 0.5. The bands do not
    // overlap; outside them DeepSecular returns before its integration.
    if (nm < 0.0052359877 && nm > 0.0034906585) resonance_ = 1;
    if (nm >= 8.26e-3 && nm <= 9.24e-3 && em >= 0.5) resonance_ = 2;
    const double theta = std::fmod(gsto_, kTwoPi);
    if (resonance_ == 2) {
        constexpr double root22 = 1.7891679e-6;
        constexpr double root32 = 3.7393792e-7;
        constexpr double root44 = 7.3636953e-9;
        constexpr double root52 = 1.1428639e-7;
        constexpr double root54 = 2.1765803e-9;
        // This is one over the axis in Earth radii. A mean motion of 0.00875 gives 0.24, an axis
        // of about 4.16 radii.
        const double aonv = std::pow(nm / kXke, kTwoThirds);
        const double cosisq = cosim * cosim;
        const double e = ecco_;
        const double esq = eccsq;
        const double eoc = e * esq;
        const double g201 = -0.306 - (e - 0.64) * 0.440;
        double g211, g310, g322, g410, g422, g520, g521, g532, g533;
        // The eccentricity functions are polynomials in pieces, with breaks at 0.65, 0.7 and
        // 0.715. At 0.71, g520 takes its quadratic while g533, g521 and g532 take their upper
        // form. Each branch must set its whole group, as the variables start without values.
        if (e <= 0.65) {
            g211 = 3.616 - 13.2470 * e + 16.2900 * esq;
            g310 = -19.302 + 117.3900 * e - 228.4190 * esq + 156.5910 * eoc;
            g322 = -18.9068 + 109.7927 * e - 214.6334 * esq + 146.5816 * eoc;
            g410 = -41.122 + 242.6940 * e - 471.0940 * esq + 313.9530 * eoc;
            g422 = -146.407 + 841.8800 * e - 1629.014 * esq + 1083.4350 * eoc;
            g520 = -532.114 + 3017.977 * e - 5740.032 * esq + 3708.2760 * eoc;
        } else {
            g211 = -72.099 + 331.819 * e - 508.738 * esq + 266.724 * eoc;
            g310 = -346.844 + 1582.851 * e - 2415.925 * esq + 1246.113 * eoc;
            g322 = -342.585 + 1554.908 * e - 2366.899 * esq + 1215.972 * eoc;
            g410 = -1052.797 + 4758.686 * e - 7193.992 * esq + 3651.957 * eoc;
            g422 = -3581.690 + 16178.110 * e - 24462.770 * esq + 12422.520 * eoc;
            g520 = e > 0.715 ? -5149.66 + 29936.92 * e - 54087.36 * esq + 31324.56 * eoc
                             : 1464.74 - 4664.75 * e + 3763.64 * esq;
        }
        if (e < 0.7) {
            g533 = -919.22770 + 4988.6100 * e - 9064.7700 * esq + 5542.21 * eoc;
            g521 = -822.71072 + 4568.6173 * e - 8491.4146 * esq + 5337.524 * eoc;
            g532 = -853.66600 + 4690.2500 * e - 8624.7700 * esq + 5341.4 * eoc;
        } else {
            g533 = -37995.780 + 161616.52 * e - 229838.20 * esq + 109377.94 * eoc;
            g521 = -51752.104 + 218913.95 * e - 309468.16 * esq + 146349.42 * eoc;
            g532 = -40023.880 + 170470.89 * e - 242699.48 * esq + 115605.82 * eoc;
        }
        const double sini2 = sinim * sinim;
        const double f220 = 0.75 * (1 + 2 * cosim + cosisq);
        const double f221 = 1.5 * sini2;
        const double f321 = 1.875 * sinim * (1 - 2 * cosim - 3 * cosisq);
        const double f322 = -1.875 * sinim * (1 + 2 * cosim - 3 * cosisq);
        const double f441 = 35 * sini2 * f220;
        const double f442 = 39.3750 * sini2 * sini2;
        const double f522 =
            9.84375 * sinim *
            (sini2 * (1 - 2 * cosim - 5 * cosisq) + 0.33333333 * (-2 + 4 * cosim + 6 * cosisq));
        const double f523 = sinim * (4.92187512 * sini2 * (-2 - 4 * cosim + 10 * cosisq) +
                                     6.56250012 * (1 + 2 * cosim - 3 * cosisq));
        const double f542 =
            29.53125 * sinim * (2 - 8 * cosim + cosisq * (-12 + 8 * cosim + 10 * cosisq));
        const double f543 =
            29.53125 * sinim * (-2 - 8 * cosim + cosisq * (12 + 8 * cosim - 10 * cosisq));
        const double xno2 = nm * nm;
        const double ainv2 = aonv * aonv;
        // t1 runs through the whole block and gains one factor aonv for each further degree of the
        // harmonics, so the order of these lines matters. The last pair keeps the degree of the
        // pair before it and takes a new t from the same t1.
        double t1 = 3 * xno2 * ainv2;
        double t = t1 * root22;
        d2201_ = t * f220 * g201;
        d2211_ = t * f221 * g211;
        t1 *= aonv;
        t = t1 * root32;
        d3210_ = t * f321 * g310;
        d3222_ = t * f322 * g322;
        t1 *= aonv;
        t = 2 * t1 * root44;
        d4410_ = t * f441 * g410;
        d4422_ = t * f442 * g422;
        t1 *= aonv;
        t = t1 * root52;
        d5220_ = t * f522 * g520;
        d5232_ = t * f523 * g532;
        t = 2 * t1 * root54;
        d5421_ = t * f542 * g521;
        d5433_ = t * f543 * g533;
        // The resonant angle of a half-day orbit is M + 2 node - 2 theta, with theta the sidereal
        // angle. xfact_ is its drift with no_ taken out, because the integrator adds the current
        // mean motion xni_ to it.
        xlamo_ = std::fmod(mo_ + nodeo_ + nodeo_ - theta - theta, kTwoPi);
        xfact_ = mdot_ + dmdt_ + 2 * (nodedot_ + dnodt_ - kRptim) - no_;
    } else if (resonance_ == 1) {
        constexpr double q22 = 1.7891679e-6;
        constexpr double q31 = 2.1460748e-6;
        constexpr double q33 = 2.2123015e-7;
        const double aonv = std::pow(nm / kXke, kTwoThirds);
        const double g200 = 1 + emsq * (-2.5 + 0.8125 * emsq);
        const double g310 = 1 + 2 * emsq;
        const double g300 = 1 + emsq * (-6 + 6.60937 * emsq);
        const double f220 = 0.75 * (1 + cosim) * (1 + cosim);
        const double f311 = 0.9375 * sinim * sinim * (1 + 3 * cosim) - 0.75 * (1 + cosim);
        const double f330 = 1.875 * std::pow(1 + cosim, 3);
        const double d = 3 * nm * nm * aonv * aonv;
        // The factors 2 and 3 match the multiples of the angle that del2_ and del3_ act on in
        // DeepSecular.
        del2_ = 2 * d * f220 * g200 * q22;
        del3_ = 3 * d * f330 * g300 * q33 * aonv;
        del1_ = d * f311 * g310 * q31 * aonv;
        // For a one-day orbit the resonant angle is M + node + perigee - theta; DeepSecular solves
        // the same sum for M at its end, so the two must change together.
        xlamo_ = std::fmod(mo_ + nodeo_ + argpo_ - theta, kTwoPi);
        xfact_ = mdot_ + (argpdot_ + nodedot_) - kRptim + dmdt_ + domdt_ + dnodt_ - no_;
    }
    xli_ = xlamo_;
    xni_ = no_;
    atime_ = 0;
}

// Adds the lunar-solar drift over t minutes to the elements in place. In resonance it also
// replaces the mean anomaly and mean motion by the integrator's, while otherwise nm keeps the
// value it came with.
void Sgp4::DeepSecular(double t, double& em, double& argpm, double& inclm, double& mm,
                       double& nodem, double& nm) {
    const double theta = std::fmod(gsto_ + t * kRptim, kTwoPi);
    em += dedt_ * t;
    inclm += didt_ * t;
    argpm += domdt_ * t;
    nodem += dnodt_ * t;
    mm += dmdt_ * t;
    if (resonance_ == 0) return;

    // The resonance terms by numerical integration in steps of 720 minutes
    // from the epoch (or from the last step, when t lies further out).
    constexpr double fasx2 = 0.13130908;
    constexpr double fasx4 = 2.8843198;
    constexpr double fasx6 = 0.37448087;
    constexpr double g22 = 5.7686396;
    constexpr double g32 = 0.95240898;
    constexpr double g44 = 1.8014998;
    constexpr double g52 = 1.0508330;
    constexpr double g54 = 4.4108898;
    constexpr double step = 720.0;
    constexpr double step2 = 259200.0;  // step * step / 2

    // The integration goes on from the stored step only when t lies at least as far out on the
    // same side of the epoch. With atime_ at 2160, a call for 3000 takes one more step to 2880,
    // while one for 1000 begins again. Steps fall on the same multiples of 720 either way, so the
    // result does not depend on earlier calls.
    if (atime_ == 0 || t * atime_ <= 0 || std::fabs(t) < std::fabs(atime_)) {
        atime_ = 0;
        xni_ = no_;
        xli_ = xlamo_;
    }
    // Time may run backwards from the epoch; delt carries the sign, while step2, a square, serves
    // both directions.
    const double delt = t > 0 ? step : -step;
    double xndt = 0, xldot = 0, xnddt = 0, ft = 0;
    for (;;) {
        if (resonance_ != 2) {
            xndt = del1_ * std::sin(xli_ - fasx2) + del2_ * std::sin(2 * (xli_ - fasx4)) +
                   del3_ * std::sin(3 * (xli_ - fasx6));
            xldot = xni_ + xfact_;
            xnddt = del1_ * std::cos(xli_ - fasx2) + 2 * del2_ * std::cos(2 * (xli_ - fasx4)) +
                    3 * del3_ * std::cos(3 * (xli_ - fasx6));
            // By the chain rule the cosine sum is multiplied by the angle's rate, which makes
            // xnddt the time derivative of xndt.
            xnddt *= xldot;
        } else {
            // The perigee is taken at atime_, the integrator's own time, and not at t, as the
            // half-day terms depend on where it stands at each step.
            const double xomi = argpo_ + argpdot_ * atime_;
            const double x2omi = xomi + xomi;
            const double x2li = xli_ + xli_;
            xndt = d2201_ * std::sin(x2omi + xli_ - g22) + d2211_ * std::sin(xli_ - g22) +
                   d3210_ * std::sin(xomi + xli_ - g32) + d3222_ * std::sin(-xomi + xli_ - g32) +
                   d4410_ * std::sin(x2omi + x2li - g44) + d4422_ * std::sin(x2li - g44) +
                   d5220_ * std::sin(xomi + xli_ - g52) + d5232_ * std::sin(-xomi + xli_ - g52) +
                   d5421_ * std::sin(xomi + x2li - g54) + d5433_ * std::sin(-xomi + x2li - g54);
            xldot = xni_ + xfact_;
            xnddt =
                d2201_ * std::cos(x2omi + xli_ - g22) + d2211_ * std::cos(xli_ - g22) +
                d3210_ * std::cos(xomi + xli_ - g32) + d3222_ * std::cos(-xomi + xli_ - g32) +
                d5220_ * std::cos(xomi + xli_ - g52) + d5232_ * std::cos(-xomi + xli_ - g52) +
                2 * (d4410_ * std::cos(x2omi + x2li - g44) + d4422_ * std::cos(x2li - g44) +
                     d5421_ * std::cos(xomi + x2li - g54) + d5433_ * std::cos(-xomi + x2li - g54));
            xnddt *= xldot;
        }
        // Stops within one step of t and leaves the rest to ft: for t = 1500 the steps end at 1440
        // and ft is 60. The test follows the derivatives because the closing expansion needs them
        // at this last point.
        if (std::fabs(t - atime_) < step) {
            ft = t - atime_;
            break;
        }
        // A second-order Taylor step for the angle and the mean motion. xldot was taken from the
        // old xni_, so updating the angle first does not disturb the second line.
        xli_ = xli_ + xldot * delt + xndt * step2;
        xni_ = xni_ + xndt * delt + xnddt * step2;
        atime_ += delt;
    }
    nm = xni_ + xndt * ft + xnddt * ft * ft * 0.5;
    const double xl = xli_ + xldot * ft + xndt * ft * ft * 0.5;
    if (resonance_ != 1) {
        // Solves the resonant angle for the mean anomaly, the reverse of the sums for xlamo_.
        // nodem and argpm must already hold their lunar-solar drift, and the earlier value of mm
        // is discarded.
        mm = xl - 2 * nodem + 2 * theta;
    } else {
        mm = xl - nodem - argpm + theta;
    }
    nm = no_ + (nm - no_);  // the mean motion as the epoch's plus its resonant change
}

// Adds the periodic pull of Sun and Moon to the five elements in place, without touching the
// object. Their secular part must already be in the values passed.
void Sgp4::DeepPeriodic(double t, double& ep, double& inclp, double& nodep, double& argpp,
                        double& mp) const {
    // The Sun's terms, then the Moon's, at their mean anomalies at t.
    auto phase = [](double zm, double e, double& f2, double& f3) {
        // The body's true anomaly to first order in its eccentricity. f2 and f3 equal -cos(2 zf) /
        // 4 and -sin(2 zf) / 4, so they repeat twice in each of the body's orbits, and sinzf once.
        const double zf = zm + 2 * e * std::sin(zm);
        const double sinzf = std::sin(zf);
        f2 = 0.5 * sinzf * sinzf - 0.25;
        f3 = -0.5 * sinzf * std::cos(zf);
        return sinzf;
    };
    double f2 = 0, f3 = 0;
    double sinzf = phase(zmos_ + kZns * t, kZes, f2, f3);
    const double ses = se2_ * f2 + se3_ * f3;
    const double sis = si2_ * f2 + si3_ * f3;
    const double sls = sl2_ * f2 + sl3_ * f3 + sl4_ * sinzf;
    const double sghs = sgh2_ * f2 + sgh3_ * f3 + sgh4_ * sinzf;
    const double shs = sh2_ * f2 + sh3_ * f3;
    // The Moon's pass overwrites f2 and f3, so the Sun's sums have to be complete before it.
    sinzf = phase(zmol_ + kZnl * t, kZel, f2, f3);
    const double sel = ee2_ * f2 + e3_ * f3;
    const double sil = xi2_ * f2 + xi3_ * f3;
    const double sll = xl2_ * f2 + xl3_ * f3 + xl4_ * sinzf;
    const double sghl = xgh2_ * f2 + xgh3_ * f3 + xgh4_ * sinzf;
    const double shll = xh2_ * f2 + xh3_ * f3;
    const double pe = ses + sel;
    const double pinc = sis + sil;
    const double pl = sls + sll;
    double pgh = sghs + sghl;
    double ph = shs + shll;

    inclp += pinc;
    ep += pe;
    const double sinip = std::sin(inclp);
    const double cosip = std::cos(inclp);
    // The limit of 0.2 radians is about 11.5 degrees, tested on the inclination already perturbed.
    // Above it the sine is large enough to divide by; ph is divided first because the perigee's
    // correction uses the divided value.
    if (inclp >= 0.2) {
        ph /= sinip;
        pgh -= cosip * ph;
        argpp += pgh;
        nodep += ph;
        mp += pl;
        return;
    }
    // Near the equator the node is ill-defined: the terms go through the
    // node's sine and cosine (Lyddane's modification).
    const double sinop = std::sin(nodep);
    const double cosop = std::cos(nodep);
    const double alfdp = sinip * sinop + (ph * cosop + pinc * cosip * sinop);
    const double betdp = sinip * cosop + (-ph * sinop + pinc * cosip * cosop);
    nodep = std::fmod(nodep, kTwoPi);
    // xls collects the mean anomaly, the perigee and cos i times the node, with their corrections.
    // The perigee is later taken as what remains of it, so the sum holds although the node has
    // been found anew.
    double xls = mp + argpp + cosip * nodep;
    const double dls = pl + pgh - pinc * nodep * sinip;
    xls += dls;
    const double xnoh = nodep;
    nodep = std::atan2(alfdp, betdp);
    // atan2 answers within half a turn of zero, so the node is brought back beside its former
    // value: from 6.20, an answer of -0.05 becomes 6.23. Without this the perigee below would take
    // up a jump of cos i times a full turn.
    if (std::fabs(xnoh - nodep) > kPi) nodep += nodep < xnoh ? kTwoPi : -kTwoPi;
    mp += pl;
    argpp = xls - mp - cosip * nodep;
}

// Gives the state at a time in minutes from the epoch, negative for times before it. The first
// four error returns leave before position and velocity are filled; Decayed and NotFinite are set
// once they have been.
StateVector Sgp4::At(double minutes) {
    StateVector out;
    const double t = minutes;

    // Secular gravity and drag.
    const double xmdf = mo_ + mdot_ * t;
    const double argpdf = argpo_ + argpdot_ * t;
    const double nodedf = nodeo_ + nodedot_ * t;
    double argpm = argpdf;
    double mm = xmdf;
    const double t2 = t * t;
    double nodem = nodedf + nodecf_ * t2;
    // Three factors gather the drag: tempa scales the axis by its square, tempe is taken from the
    // eccentricity and templ, times no_, is added to the mean anomaly.
    double tempa = 1 - cc1_ * t;
    double tempe = bstar_ * cc4_ * t;
    double templ = t2cof_ * t2;
    if (!simple_) {
        const double delomg = omgcof_ * t;
        const double delm = xmcof_ * (std::pow(1 + eta_ * std::cos(xmdf), 3) - delmo_);
        const double temp = delomg + delm;
        // What the mean anomaly gains the perigee loses, so their sum is unchanged by this
        // correction.
        mm = xmdf + temp;
        argpm = argpdf - temp;
        const double t3 = t2 * t;
        const double t4 = t3 * t;
        tempa = tempa - d2_ * t2 - d3_ * t3 - d4_ * t4;
        tempe += bstar_ * cc5_ * (std::sin(mm) - sinmao_);
        templ += t3cof_ * t3 + t4 * (t4cof_ + t * t5cof_);
    }
    double nm = no_;
    double em = ecco_;
    double inclm = inclo_;
    if (deepSpace_) DeepSecular(t, em, argpm, inclm, mm, nodem, nm);
    if (nm <= 0) {
        out.error = Sgp4Error::MeanMotion;
        return out;
    }
    // The axis comes from the mean motion before drag and shrinks by tempa squared; the mean
    // motion is then derived again from the new axis, so that the two keep to Kepler's third law.
    const double am = std::pow(kXke / nm, kTwoThirds) * tempa * tempa;
    nm = kXke / std::pow(am, 1.5);
    em -= tempe;
    // Drag may carry the eccentricity slightly below zero: -0.0005 is accepted and raised to 1e-6
    // below, while anything under -0.001 ends the run.
    if (em >= 1 || em < -0.001) {
        out.error = Sgp4Error::MeanEccentricity;
        return out;
    }
    if (em < 1e-6) em = 1e-6;
    mm += no_ * templ;
    // The sum is formed before the angles are folded into one turn, and the mean anomaly is then
    // recovered from it as the remainder.
    double xlm = mm + argpm + nodem;
    nodem = std::fmod(nodem, kTwoPi);
    argpm = std::fmod(argpm, kTwoPi);
    xlm = std::fmod(xlm, kTwoPi);
    mm = std::fmod(xlm - argpm - nodem, kTwoPi);

    // Lunar-solar periodics.
    double ep = em;
    double xincp = inclm;
    double argpp = argpm;
    double nodep = nodem;
    double mp = mm;
    // Local copies start from the epoch's inclination; the deep-space branch replaces them for the
    // perturbed one, and the members keep their values for the next call.
    double aycof = aycof_;
    double xlcof = xlcof_;
    double con41 = con41_;
    double x1mth2 = x1mth2_;
    double x7thm1 = x7thm1_;
    if (deepSpace_) {
        DeepPeriodic(t, ep, xincp, nodep, argpp, mp);
        // A negative inclination is the same plane seen from the opposite node: turning the node
        // half a turn on and the perigee half a turn back describes the same orbit.
        if (xincp < 0) {
            xincp = -xincp;
            nodep += kPi;
            argpp -= kPi;
        }
        if (ep < 0 || ep > 1) {
            out.error = Sgp4Error::PerturbedEccentricity;
            return out;
        }
        const double sinip = std::sin(xincp);
        const double cosip = std::cos(xincp);
        aycof = -0.5 * kJ3OverJ2 * sinip;
        const double onePlusCos = std::fabs(cosip + 1) > 1.5e-12 ? 1 + cosip : 1.5e-12;
        xlcof = -0.25 * kJ3OverJ2 * sinip * (3 + 5 * cosip) / onePlusCos;
        const double cosisq = cosip * cosip;
        con41 = 3 * cosisq - 1;
        x1mth2 = 1 - cosisq;
        x7thm1 = 7 * cosisq - 1;
    }
    const double sinip = std::sin(xincp);
    const double cosip = std::cos(xincp);

    // Long-period periodics.
    const double axnl = ep * std::cos(argpp);
    double temp = 1 / (am * (1 - ep * ep));
    const double aynl = ep * std::sin(argpp) + temp * aycof;
    const double xl = mp + argpp + nodep + temp * xlcof * axnl;

    // Kepler's equation for the eccentric longitude.
    const double u = std::fmod(xl - nodep, kTwoPi);
    double eo1 = u;
    double sineo1 = 0, coseo1 = 0;
    double tem5 = 9999.9;
    // Newton's method, ended by a correction under 1e-12 or after ten rounds; tem5 starts large
    // just to enter the loop. A correction is held to 0.95 radians, so a small derivative at high
    // eccentricity cannot throw the estimate far off.
    for (int k = 0; std::fabs(tem5) >= 1e-12 && k < 10; ++k) {
        sineo1 = std::sin(eo1);
        coseo1 = std::cos(eo1);
        tem5 = 1 - coseo1 * axnl - sineo1 * aynl;
        tem5 = (u - aynl * coseo1 + axnl * sineo1 - eo1) / tem5;
        if (std::fabs(tem5) >= 0.95) tem5 = tem5 > 0 ? 0.95 : -0.95;
        eo1 += tem5;
    }

    // Short-period periodics.
    const double ecose = axnl * coseo1 + aynl * sineo1;
    const double esine = axnl * sineo1 - aynl * coseo1;
    const double el2 = axnl * axnl + aynl * aynl;
    const double pl = am * (1 - el2);
    // Also guards the square roots below: a negative value means el2 is over 1, and 1 - el2 would
    // have no real root.
    if (pl < 0) {
        out.error = Sgp4Error::SemiLatusRectum;
        return out;
    }
    const double rl = am * (1 - ecose);
    const double rdotl = std::sqrt(am) * esine / rl;
    const double rvdotl = std::sqrt(pl) / rl;
    const double betal = std::sqrt(1 - el2);
    temp = esine / (1 + betal);
    const double sinu = am / rl * (sineo1 - aynl - axnl * temp);
    const double cosu = am / rl * (coseo1 - axnl + aynl * temp);
    // atan2 keeps the quadrant of the argument of latitude. The double angles below come from sinu
    // and cosu directly, before su takes its own correction.
    double su = std::atan2(sinu, cosu);
    const double sin2u = (cosu + cosu) * sinu;
    const double cos2u = 1 - 2 * sinu * sinu;
    temp = 1 / pl;
    const double temp1 = 0.5 * kJ2 * temp;
    const double temp2 = temp1 * temp;
    // From here the J2 short-period terms, all in twice the argument of latitude but for a
    // constant part, correct the radius, latitude argument, node, inclination and the two velocity
    // components.
    const double mrt = rl * (1 - 1.5 * temp2 * betal * con41) + 0.5 * temp1 * x1mth2 * cos2u;
    su -= 0.25 * temp2 * x7thm1 * sin2u;
    const double xnode = nodep + 1.5 * temp2 * cosip * sin2u;
    const double xinc = xincp + 1.5 * temp2 * cosip * sinip * cos2u;
    const double mvt = rdotl - nm * temp1 * x1mth2 * sin2u / kXke;
    const double rvdot = rvdotl + nm * temp1 * (x1mth2 * cos2u + 1.5 * con41) / kXke;

    // Orientation: the unit vectors to the satellite and along its motion.
    const double sinsu = std::sin(su);
    const double cossu = std::cos(su);
    const double snod = std::sin(xnode);
    const double cnod = std::cos(xnode);
    const double sini = std::sin(xinc);
    const double cosi = std::cos(xinc);
    const double xmx = -snod * cosi;
    const double xmy = cnod * cosi;
    // uv points to the satellite and vv lies at a right angle to it in the orbital plane, ahead
    // along the motion, so mvt is the radial speed and rvdot the transverse one.
    const std::array<double, 3> uv{xmx * sinsu + cnod * cossu, xmy * sinsu + snod * cossu,
                                   sini * sinsu};
    const std::array<double, 3> vv{xmx * cossu - cnod * sinsu, xmy * cossu - snod * sinsu,
                                   sini * cossu};
    // One Earth radius times kXke a minute is 7.905 km/s, the speed of a circular orbit at the
    // Earth's radius.
    const double kmPerSecond = kEarthRadius * kXke / 60;
    for (int i = 0; i < 3; ++i) {
        out.position[i] = mrt * uv[i] * kEarthRadius;
        out.velocity[i] = (mvt * uv[i] + rvdot * vv[i]) * kmPerSecond;
    }
    // A radius below 1 lies inside the Earth's equatorial radius. NotFinite is tested afterwards
    // and replaces this error; NaN would pass the comparison here unnoticed.
    if (mrt < 1) out.error = Sgp4Error::Decayed;
    for (int i = 0; i < 3; ++i) {
        if (!std::isfinite(out.position[i]) || !std::isfinite(out.velocity[i])) {
            out.error = Sgp4Error::NotFinite;
        }
    }
    return out;
}

}  // namespace vorn::orbit
