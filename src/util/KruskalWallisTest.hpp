#pragma once
// The Kruskal-Wallis test for several groups of measurements (the groups of an A/B test, say):
// from each group's size and the sum of its members' ranks in the pooled ranking, CalcH gives
// the statistic H and the chi-square probability, in percent, that H stays at or below its value
// with (groups - 1) degrees of freedom: the confidence that the groups differ. Ranking the
// measurements (tied values get their mean rank) is the caller's job; there is no tie correction.
// The gamma functions are plain trapezoid integrals of ten million steps, so one CalcH takes a
// few milliseconds on the calling thread: for occasional use, never per frame. With one degree of freedom the integrand's
// pole at 0 makes the rule over-estimate by a few tenths of a percent once H is large (100.4 for
// H = 145), so probabilities are held to their range: Percent to 0..100, ChiSquareCum to 0..1.
// When every measurement ties, H is 0 and so is Percent.
#include <cstdint>
#include <functional>
#include <vector>

#include "platform/assets/Registration.hpp"

namespace Orbel {

class KruskalWallisTest : public mf::Component {
    MF_COMPONENT(KruskalWallisTest)
public:
    std::vector<double> rankSums;  // per group, the sum of its members' ranks
    std::vector<int64_t> counts;   // per group, its number of members
    double H = 0;                  // result: the statistic
    double Percent = 0;            // result: chi-square probability of H, times 100

    template <class V>
    void Fields(V& v) {
        v("rankSums", rankSums);
        v("counts", counts);
    }
    static void Methods(mf::MethodTable<KruskalWallisTest>& m) { m.Add("CalcH", &KruskalWallisTest::CalcH); }

    // Sets H and Percent. Lists of different lengths, fewer than two groups or an empty group
    // are logged as an error and leave both results NaN.
    void CalcH();

    // P(X <= x) for a chi-square variable with k degrees of freedom, as a fraction.
    static double ChiSquareCum(int k, double x);
    // The lower incomplete gamma function of a up to x.
    static double ImcompleteGamma(double a, double x);
    static double Gamma(double x);
    // The composite trapezoid rule with N steps; 0 for N below 1. Runs on the calling thread and
    // calls `func` exactly N + 1 times, at x0 + (x1 - x0) i / N for i = 0..N in that order.
    static double Integrate(const std::function<double(double)>& func, double x0, double x1, int N);
    // The same rule at the same points for the gamma functions' integrand t^exponent e^-t, which
    // the gamma functions use. Rather than one exp per point, e^-t is taken once per block of 64
    // points and carried across the block by a table of e^-(j h), and the points are summed in
    // another order; it agrees with Integrate of the same integrand to about 1e-13 of the value.
    static double IntegrateGammaIntegrand(double exponent, double x0, double x1, int N);

    static constexpr int INCOMPLETE_GAMMA_STEPS = 10'000'000;
    static constexpr int GAMMA_STEPS = 1'000'000;
    // The lower bounds keep clear of the integrand's pole at 0 for exponents below 0.
    static constexpr double INCOMPLETE_GAMMA_FROM = 1e-7;
    static constexpr double GAMMA_FROM = 9.999999974752427e-7;  // 1e-6 in single precision
    static constexpr double GAMMA_TO = 20;
};

}  // namespace Orbel
