#include "util/KruskalWallisTest.hpp"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <limits>
#include <string>
#include <system_error>
#include <thread>

#include "platform/core/Log.hpp"

namespace Orbel {

namespace {

// Splitting is fixed, not taken from the machine, so every machine gets the same bits.
constexpr int INTEGRATE_RANGES = 16;
constexpr int INTEGRATE_PARALLEL_MIN_STEPS = 1 << 16;

// The lower integration bounds keep clear of the integrand's pole at 0 for exponents below 1.
constexpr double INCOMPLETE_GAMMA_FROM = 1e-7;
// 1e-6 as a single-precision value carried into double precision.
constexpr double GAMMA_FROM = 9.999999974752427e-7;
constexpr double GAMMA_TO = 20;
constexpr double SQRT_PI = 1.7724538509055159;

// t^exponent e^-t. CalcH only meets whole and half-whole exponents ((groups - 1) / 2 - 1), and
// for those a product and a square root replace pow, which costs as much as exp.
std::function<double(double)> GammaIntegrand(double exponent) {
    const double twice = exponent * 2;
    if (twice != std::floor(twice) || std::abs(exponent) > 16)
        return [exponent](double t) { return std::pow(t, exponent) * std::exp(-t); };
    const int whole = static_cast<int>(std::floor(exponent));
    const bool half = twice != 2.0 * whole;
    return [whole, half](double t) {
        double power = 1;
        for (int i = 0; i < whole; ++i) power *= t;
        for (int i = 0; i > whole; --i) power /= t;
        if (half) power *= std::sqrt(t);
        return power * std::exp(-t);
    };
}

// The trapezoids of steps first..last (1-based) of the rule over N steps.
double TrapezoidRange(const std::function<double(double)>& func, double x0, double x1, int N, int first,
                      int last) {
    auto at = [&](int i) { return (x1 - x0) * (static_cast<double>(i) / N) + x0; };
    double prev = func(at(first - 1));
    double sum = 0;
    for (int i = first; i <= last; ++i) {
        double cur = func(at(i));
        sum = sum + (x1 - x0) / N * ((prev + cur) * 0.5);
        prev = cur;
    }
    return sum;
}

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
    return Integrate(GammaIntegrand(a - 1), INCOMPLETE_GAMMA_FROM, x, INCOMPLETE_GAMMA_STEPS);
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
    result = Integrate(GammaIntegrand(fraction - 1), GAMMA_FROM, GAMMA_TO, GAMMA_STEPS);
    // Gamma(z + 1) = z Gamma(z), from the fraction up to x.
    for (long long i = 0; i < n; ++i) result *= fraction + static_cast<double>(i);
    return result;
}

double KruskalWallisTest::Integrate(const std::function<double(double)>& func, double x0, double x1, int N) {
    if (N < 1) return 0;
    if (N < INTEGRATE_PARALLEL_MIN_STEPS) return TrapezoidRange(func, x0, x1, N, 1, N);

    double partial[INTEGRATE_RANGES] = {};
    auto rangeFirst = [N](int r) { return static_cast<int>(static_cast<long long>(N) * r / INTEGRATE_RANGES) + 1; };
    std::atomic<int> nextRange{0};
    auto work = [&] {
        for (int r = nextRange++; r < INTEGRATE_RANGES; r = nextRange++)
            partial[r] = TrapezoidRange(func, x0, x1, N, rangeFirst(r), rangeFirst(r + 1) - 1);
    };
    const unsigned cores = std::max(1u, std::thread::hardware_concurrency());
    const unsigned helpers = std::min(cores, unsigned{INTEGRATE_RANGES}) - 1;
    std::vector<std::thread> threads;
    for (unsigned i = 0; i < helpers; ++i) {
        try {
            threads.emplace_back(work);
        } catch (const std::system_error&) {
            break;  // no more threads to be had: this thread does the rest
        }
    }
    work();
    for (auto& t : threads) t.join();

    double sum = 0;
    for (double p : partial) sum += p;
    return sum;
}

MF_REGISTER_COMPONENT(KruskalWallisTest)

}  // namespace Orbel
