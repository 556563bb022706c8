#pragma once
// The chart of an A/B report, one column per group, with H, p, which way is better and the
// verdict in the heading:
//   - whole-number metrics (counts, days) as a dot plot: every install one dot, the dots of one
//     value spread sideways as wide as their share of the group, with a little seeded jitter, and
//     the share written beside each pile, so piles of ties show their size;
//   - other metrics as a box plot (quartiles, median line, whiskers to the furthest measurement
//     within 1.5 box lengths, points beyond them) over faint dots of every install;
//   - in both, the median's bootstrap interval as a bar with caps beside the column.
// Written as SVG; turned into PNG by rsvg-convert (librsvg2-bin) or ImageMagick's convert when
// one of them is installed.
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

class ReportChart {
public:
    static std::string Svg(const AbReport& report);
    // Writes the SVG to `svgPath`.
    static std::optional<mf::Error> Write(const AbReport& report, const std::string& svgPath);
    // Converts an SVG file to PNG beside it with the first converter found; the PNG's path, or
    // why there is none (no converter, or it failed).
    static mf::Result<std::string> ConvertToPng(const std::string& svgPath, const std::string& pngPath);
};

}  // namespace Marrowfen::Ab
