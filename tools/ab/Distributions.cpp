#include "Distributions.hpp"

#include <cmath>
#include <limits>

namespace Marrowfen::Ab {
namespace {

constexpr int MAX_TERMS = 1000;
constexpr double EPS = 1e-16;

// Series for the lower function P(a, x), good for x < a + 1.
double LowerGammaSeries(double a, double x) {
    double term = 1.0 / a, sum = term;
    for (int n = 1; n < MAX_TERMS; ++n) {
        term *= x / (a + n);
        sum += term;
        if (std::fabs(term) < std::fabs(sum) * EPS) break;
    }
    return sum * std::exp(-x + a * std::log(x) - std::lgamma(a));
}

// Lentz's continued fraction for Q(a, x), good for x >= a + 1.
double UpperGammaFraction(double a, double x) {
    const double tiny = std::numeric_limits<double>::min() / EPS;
    double b = x + 1 - a, c = 1 / tiny, d = 1 / b, h = d;
    for (int i = 1; i < MAX_TERMS; ++i) {
        const double an = -i * (i - a);
        b += 2;
        d = an * d + b;
        if (std::fabs(d) < tiny) d = tiny;
        c = b + an / c;
        if (std::fabs(c) < tiny) c = tiny;
        d = 1 / d;
        const double delta = d * c;
        h *= delta;
        if (std::fabs(delta - 1) < EPS) break;
    }
    return std::exp(-x + a * std::log(x) - std::lgamma(a)) * h;
}

}  // namespace

double Distributions::UpperGammaQ(double a, double x) {
    if (!(a > 0) || !(x >= 0)) return std::numeric_limits<double>::quiet_NaN();
    if (x == 0) return 1;
    if (std::isinf(x)) return 0;
    return x < a + 1 ? 1 - LowerGammaSeries(a, x) : UpperGammaFraction(a, x);
}

double Distributions::ChiSquareSurvival(double x, int dof) {
    if (dof < 1 || std::isnan(x)) return std::numeric_limits<double>::quiet_NaN();
    if (x <= 0) return 1;
    return UpperGammaQ(dof / 2.0, x / 2.0);
}

double Distributions::NormalQuantile(double p) {
    if (!(p > 0 && p < 1)) return std::numeric_limits<double>::quiet_NaN();
    // Bisection on the cumulative function written with erfc, which is exact in both tails;
    // 200 halvings of [-40, 40] reach the last bit.
    double lo = -40, hi = 40;
    for (int i = 0; i < 200 && hi - lo > 0; ++i) {
        const double mid = (lo + hi) / 2;
        if (mid == lo || mid == hi) break;
        const double cdf = 0.5 * std::erfc(-mid / std::sqrt(2.0));
        (cdf < p ? lo : hi) = mid;
    }
    return (lo + hi) / 2;
}

}  // namespace Marrowfen::Ab
