#pragma once
// Uniform B-spline curves of degree 1 or 2 through a list of control points. The open curve
// starts on the first point and ends on the last; the cyclic curve closes on itself.
#include <vector>

#include "platform/core/Vector3.hpp"

namespace Orbel {

class CurveUtil {
public:
    // points.size() * div + 1 samples, div per segment. Any degree other than 1 or 2 gives zero
    // vectors; div below 1 gives no samples.
    static std::vector<mf::Vector3> GenerateBSpline(const std::vector<mf::Vector3>& points, int div, int degree,
                                                    bool cyclic);

    // The curve point at parameter t (control point k is centred at t = k); zero for no points.
    static mf::Vector3 EvaluateSpline(const std::vector<mf::Vector3>& points, float t, int degree, bool cyclic);

    // The weight of the basis function centred at basisT; 0 for degrees other than 1 and 2.
    static float CalculateBasisWeight(float basisT, float t, int degree);
    static float CalculateBasisWeight1(float basisT, float t);
    static float CalculateBasisWeight2(float basisT, float t);
};

}  // namespace Orbel
