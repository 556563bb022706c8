#pragma once
// The two distributions an A/B report needs, computed to double precision: the chi-square
// distribution's upper tail, which turns a Kruskal-Wallis H into its p-value, and the normal
// distribution's quantile, for sample sizes. Unlike the maker's KruskalWallisTest (trapezoid
// integrals, held to 0..100), these keep tiny p-values distinct, so a report can say
// "p < 1e-30" instead of "100 % confidence".
namespace Marrowfen::Ab {

struct Distributions {
    // P(X >= x) for X chi-square distributed with `dof` degrees of freedom (dof >= 1, x >= 0).
    static double ChiSquareSurvival(double x, int dof);
    // The regularized upper incomplete gamma function Q(a, x) = Γ(a, x) / Γ(a), a > 0, x >= 0.
    static double UpperGammaQ(double a, double x);
    // The x with P(Z <= x) = p for a standard normal Z, 0 < p < 1.
    static double NormalQuantile(double p);
};

}  // namespace Marrowfen::Ab
