#pragma once
// A box plot of an A/B report: one box per group (quartiles, median line, whiskers to the
// furthest measurement within 1.5 box lengths, points beyond them), with the group's size and
// mean rank under it and H, Percent and the verdict in the heading. Written as SVG; turned into
// PNG by rsvg-convert (librsvg2-bin) or ImageMagick's convert when one of them is installed.
#include <optional>
#include <string>
#include <vector>

#include "AbReport.hpp"
#include "platform/core/Result.hpp"

namespace Marrowfen::Ab {

struct BoxStats {
    double q1 = 0, median = 0, q3 = 0;
    double lowWhisker = 0, highWhisker = 0;
    std::vector<double> outliers;

    // From sorted, non-empty values; quartiles by linear interpolation between order statistics.
    static BoxStats Of(const std::vector<double>& sorted);
};

class BoxPlotChart {
public:
    static std::string Svg(const AbReport& report);
    // Writes the SVG to `svgPath`.
    static std::optional<mf::Error> Write(const AbReport& report, const std::string& svgPath);
    // Converts an SVG file to PNG beside it with the first converter found; the PNG's path, or
    // why there is none (no converter, or it failed).
    static mf::Result<std::string> ConvertToPng(const std::string& svgPath, const std::string& pngPath);
};

}  // namespace Marrowfen::Ab
