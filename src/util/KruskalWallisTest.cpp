#include "util/KruskalWallisTest.hpp"

#include <algorithm>
#include <cmath>
#include <limits>
#include <string>

#include "platform/core/Log.hpp"

namespace Orbel {

namespace {

// The points of one block of the built-in integrand share one exp.
constexpr int BLOCK = 64;

constexpr double SQRT_PI = 1.7724538509055159;

// t^exponent. CalcH only meets whole and half-whole exponents ((groups - 1) / 2 - 1), and for
// those a product and a square root replace pow, which costs as much as exp.
class Power {
public:
    explicit Power(double exponent) : exponent_(exponent) {
        const double twice = exponent * 2;
        general_ = twice != std::floor(twice) || std::abs(exponent) > 16;
        whole_ = general_ ? 0 : static_cast<int>(std::floor(exponent));
        half_ = !general_ && twice != 2.0 * whole_;
        one_ = !general_ && whole_ == 0 && !half_;
    }
    bool one() const { return one_; }
    double operator()(double t) const {
        if (general_) return std::pow(t, exponent_);
        double power = 1;
        for (int i = 0; i < whole_; ++i) power *= t;
        for (int i = 0; i > whole_; --i) power /= t;
        if (half_) power *= std::sqrt(t);
        return power;
    }

private:
    double exponent_;
    int whole_ = 0;
    bool general_ = false, half_ = false, one_ = false;
};

}  // namespace

void KruskalWallisTest::CalcH() {
    const size_t k = counts.size();
    std::string problem;
    if (rankSums.size() != k)
        problem = std::to_string(rankSums.size()) + " rank sums for " + std::to_string(k) + " counts";
    else if (k < 2)
        problem = "at least two groups are needed, got " + std::to_string(k);
    else if (std::any_of(counts.begin(), counts.end(), [](int64_t n) { return n < 1; }))
        problem = "every group needs at least one member";
    if (!problem.empty()) {
        mf::Log::Error("KruskalWallisTest.CalcH: " + problem);
        H = Percent = std::numeric_limits<double>::quiet_NaN();
        return;
    }

    int64_t n = 0;
    double s = 0;
    for (size_t i = 0; i < k; ++i) {
        n += counts[i];
        s += rankSums[i] * rankSums[i] / static_cast<double>(counts[i]);
    }
    const int64_t pairs = n * (n + 1);
    H = s * (12.0 / static_cast<double>(pairs)) - 3.0 * static_cast<double>(n + 1);
    const double m = static_cast<double>(k - 1) * 0.5;
    // H is 0 when every measurement ties (rounding may take it a hair below), and P(X <= 0) is 0;
    // the integral would meet the integrand's pole at 0 itself for two groups and give NaN.
    if (H <= 0) {
        Percent = 0;
        return;
    }
    Percent = std::clamp(ImcompleteGamma(m, H * 0.5) / Gamma(m) * 100.0, 0.0, 100.0);
}

double KruskalWallisTest::ChiSquareCum(int k, double x) {
    return std::clamp(ImcompleteGamma(k * 0.5, x * 0.5) / Gamma(k * 0.5), 0.0, 1.0);
}

double KruskalWallisTest::ImcompleteGamma(double a, double x) {
    return IntegrateGammaIntegrand(a - 1, INCOMPLETE_GAMMA_FROM, x, INCOMPLETE_GAMMA_STEPS);
}

double KruskalWallisTest::Gamma(double x) {
    if (x == 0.5) return SQRT_PI;
    const double whole = std::floor(x);
    const double fraction = x - whole;
    const long long n = static_cast<long long>(whole);
    double result = 1;
    if (fraction == 0) {
        // Gamma(n) = (n - 1)!
        for (long long i = 1; i < n; ++i) result *= static_cast<double>(i);
        return result;
    }
    result = IntegrateGammaIntegrand(fraction - 1, GAMMA_FROM, GAMMA_TO, GAMMA_STEPS);
    // Gamma(z + 1) = z Gamma(z), from the fraction up to x.
    for (long long i = 0; i < n; ++i) result *= fraction + static_cast<double>(i);
    return result;
}

double KruskalWallisTest::Integrate(const std::function<double(double)>& func, double x0, double x1, int N) {
    if (N < 1) return 0;
    auto at = [&](int i) { return (x1 - x0) * (static_cast<double>(i) / N) + x0; };
    double prev = func(at(0));
    double sum = 0;
    for (int i = 1; i <= N; ++i) {
        double cur = func(at(i));
        sum = sum + (x1 - x0) / N * ((prev + cur) * 0.5);
        prev = cur;
    }
    return sum;
}

double KruskalWallisTest::IntegrateGammaIntegrand(double exponent, double x0, double x1, int N) {
    if (N < 1) return 0;
    const Power power(exponent);
    const double width = x1 - x0;
    auto at = [&](int i) { return width * (static_cast<double>(i) / N) + x0; };
    // e^-t at the points of a block, over e^-t at its first point.
    double decay[BLOCK];
    for (int j = 0; j < BLOCK; ++j) decay[j] = std::exp(-(width / N * j));
    // One running sum per place in the block; they are added at the end.
    double lanes[BLOCK] = {};
    double first = 0, last = 0;
    auto block = [&](int from, int count) {
        const double scale = std::exp(-at(from));
        if (power.one()) {
            for (int j = 0; j < count; ++j) lanes[j] += scale * decay[j];
            if (from == 0) first = scale;
            last = scale * decay[count - 1];
        } else {
            for (int j = 0; j < count; ++j) lanes[j] += scale * decay[j] * power(at(from + j));
            if (from == 0) first = scale * power(at(0));
            last = scale * decay[count - 1] * power(at(from + count - 1));
        }
    };
    int from = 0;
    for (; from + BLOCK <= N + 1; from += BLOCK) block(from, BLOCK);
    if (from <= N) block(from, N + 1 - from);
    double total = 0;
    for (double lane : lanes) total += lane;
    // Each inner point belongs to two trapezoids, the two ends to one.
    return width / N * (total - (first + last) * 0.5);
}

MF_REGISTER_COMPONENT(KruskalWallisTest)

}  // namespace Orbel
