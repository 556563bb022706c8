/*
 * Builds the whole picture as one SVG string and hands it to a file or a converter. The values of
 * all groups are scanned first, because the vertical scale has to be fixed before anything is
 * placed on it; then come the heading, the grid, the axes and one column per group. Later elements
 * paint over earlier ones, so the order of the appends is also the stacking order. The box shapes
 * come from BoxStats::Of, which needs values already in ascending order. PNG conversion reads an
 * SVG file from disk, so Write has to come before ConvertToPng.
 */
#include "BoxPlotChart.hpp"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>

#include "ChildProcess.hpp"
#include "platform/storage/FileSystem.hpp"

namespace Marrowfen::Ab {
namespace {

// The margins hold text at fixed positions: the heading reaches down to y = 106 within TOP, and
// the lines under a group reach 72 below the axis within BOTTOM. Moving or adding text lines means
// adjusting these too.
constexpr double LEFT = 80, RIGHT = 30, TOP = 126, BOTTOM = 110;
constexpr double MIN_WIDTH = 720;
constexpr double PLOT_HEIGHT = 360;
constexpr double GROUP_WIDTH = 220;
constexpr double BOX_WIDTH = 70;
constexpr size_t MAX_LABEL = 30;

// Fixed notation, never an exponent. Text longer than the buffer is cut off by snprintf, not
// written past its end.
std::string Num(double v, int decimals = 2) {
    char buf[64];
    std::snprintf(buf, sizeof buf, "%.*f", decimals, v);
    return buf;
}

// Group names come from the installs' data: escaped, never markup.
std::string Escape(const std::string& text) {
    std::string out;
    for (char c : text) {
        switch (c) {
            case '&': out += "&amp;"; break;
            case '<': out += "&lt;"; break;
            case '>': out += "&gt;"; break;
            case '"': out += "&quot;"; break;
            default:
                // Control characters are not allowed in XML 1.0.
                if (static_cast<unsigned char>(c) < 0x20) out += ' ';
                else out += c;
        }
    }
    return out;
}

// Shortens a name to fit its column. Lengths are in bytes, not characters. If bytes 28 and 29 form
// one two-byte character, name[29] is a continuation byte, so cut steps back to 28 and the
// character is dropped whole.
std::string Label(const std::string& name) {
    if (name.size() <= MAX_LABEL) return name;
    size_t cut = MAX_LABEL - 1;
    // Do not cut a UTF-8 character in half.
    while (cut > 0 && (static_cast<unsigned char>(name[cut]) & 0xC0) == 0x80) --cut;
    return name.substr(0, cut) + "…";
}

// Interpolates between the two values around position p * (n - 1). For 1, 2, 3, 4 and p = 0.25 the
// position is 0.75, giving 1 + (2 - 1) * 0.75 = 1.75. The list must not be empty, since size() - 1
// would wrap around; the min keeps the upper index valid for p = 1 or a single value.
double Quantile(const std::vector<double>& sorted, double p) {
    const double pos = p * static_cast<double>(sorted.size() - 1);
    const size_t below = static_cast<size_t>(std::floor(pos));
    const size_t above = std::min(below + 1, sorted.size() - 1);
    return sorted[below] + (sorted[above] - sorted[below]) * (pos - static_cast<double>(below));
}

// Tick spacing of 1, 2 or 5 times a power of ten giving about five ticks.
double TickStep(double span) {
    // A span of 12 gives raw 2.4 and power 1, so 1 and 2 are too small and the step is 5. A span
    // of 30 gives raw 6, above 5, and falls through to 10. The span must be positive for the
    // logarithm to be finite.
    const double raw = span / 5;
    const double power = std::pow(10.0, std::floor(std::log10(raw)));
    for (double m : {1.0, 2.0, 5.0})
        if (raw <= m * power) return m * power;
    return 10 * power;
}

// The text is escaped here, so callers pass it raw; extra goes into the tag unchanged and must be
// ready-made attributes.
std::string Text(double x, double y, const std::string& text, const std::string& extra = "") {
    return "<text x=\"" + Num(x, 1) + "\" y=\"" + Num(y, 1) + "\"" + (extra.empty() ? "" : " " + extra) + ">" +
           Escape(text) + "</text>\n";
}

std::string Line(double x1, double y1, double x2, double y2, const std::string& style) {
    return "<line x1=\"" + Num(x1, 1) + "\" y1=\"" + Num(y1, 1) + "\" x2=\"" + Num(x2, 1) + "\" y2=\"" + Num(y2, 1) +
           "\" " + style + "/>\n";
}

}  // namespace

// For 1, 2, 3, 4, 100 the quartiles are 2 and 4 and the reach is 3, so values outside -1 to 7 are
// outliers: 100 is set apart and the whiskers end at 1 and 4.
BoxStats BoxStats::Of(const std::vector<double>& sorted) {
    BoxStats s;
    s.q1 = Quantile(sorted, 0.25);
    s.median = Quantile(sorted, 0.5);
    s.q3 = Quantile(sorted, 0.75);
    const double reach = 1.5 * (s.q3 - s.q1);
    // Whiskers start at the box edges and only move outwards. With 1, 2, 3, 100 the upper quartile
    // is interpolated to 27.25 while the largest value kept is 3; without this start the whisker
    // would end inside the box.
    s.lowWhisker = s.q1;
    s.highWhisker = s.q3;
    for (double v : sorted) {
        if (v < s.q1 - reach || v > s.q3 + reach) {
            s.outliers.push_back(v);
            continue;
        }
        s.lowWhisker = std::min(s.lowWhisker, v);
        s.highWhisker = std::max(s.highWhisker, v);
    }
    return s;
}

std::string BoxPlotChart::Svg(const AbReport& report) {
    // At least one column, so that a report without groups does not divide by zero below.
    const size_t n = std::max<size_t>(report.groups.size(), 1);
    // Up to two groups share the minimum width; three need 80 + 30 + 3 * 220 = 770 and widen the
    // picture.
    const double width = std::max(MIN_WIDTH, LEFT + RIGHT + GROUP_WIDTH * static_cast<double>(n));
    const double groupWidth = (width - LEFT - RIGHT) / static_cast<double>(n);
    const double height = TOP + PLOT_HEIGHT + BOTTOM;

    // The first value replaces both zeros, so zero is not forced into the range when all
    // measurements lie far from it.
    double lo = 0, hi = 0;
    bool any = false;
    for (const auto& g : report.groups)
        for (double v : g.values) {
            lo = any ? std::min(lo, v) : v;
            hi = any ? std::max(hi, v) : v;
            any = true;
        }
    // Equal or absent values would leave no span, and both TickStep and the scaling in y divide by
    // or take the logarithm of it.
    if (!any || hi - lo < 1e-9) {
        lo -= 1;
        hi += 1;
    }
    // A little room, so that boxes at the extremes do not sit on the frame.
    const double pad = (hi - lo) * 0.05;
    lo -= pad;
    hi += pad;
    // Both ends are rounded outwards to multiples of the step. Values from 10 to 20 are padded to
    // 9.5 and 20.5, the step becomes 5, and the axis runs from 5 to 25.
    const double step = TickStep(hi - lo);
    lo = std::floor(lo / step) * step;
    hi = std::ceil(hi / step) * step;
    // SVG's y grows downwards, hence the subtraction: lo lands on the bottom axis and hi at TOP.
    auto y = [&](double v) { return TOP + PLOT_HEIGHT - (v - lo) / (hi - lo) * PLOT_HEIGHT; };

    std::string svg;
    svg += "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n";
    svg += "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"" + Num(width, 0) + "\" height=\"" + Num(height, 0) +
           "\" viewBox=\"0 0 " + Num(width, 0) + " " + Num(height, 0) + "\" font-family=\"DejaVu Sans, sans-serif\">\n";
    svg += "<rect width=\"100%\" height=\"100%\" fill=\"white\"/>\n";
    svg += Text(LEFT, 28, report.metric + " by " + report.property, "font-size=\"18\" font-weight=\"bold\"");
    svg += Text(LEFT, 50, report.metricDescription, "font-size=\"13\" fill=\"#444\"");
    if (report.tested)
        svg += Text(LEFT, 72, "H = " + Num(report.H, 4) + "   Percent = " + Num(report.Percent, 3),
                    "font-size=\"12\" fill=\"#444\"");
    // The verdict's clauses on lines of their own, so a long group name stays inside the picture.
    const std::string verdict = report.Verdict();
    // Only the first separator splits. Without one, find gives npos, substr takes the whole
    // verdict and the second line is skipped.
    const size_t split = verdict.find("; ");
    svg += Text(LEFT, 90, verdict.substr(0, split), "font-size=\"12\" fill=\"#444\"");
    if (split != std::string::npos)
        svg += Text(LEFT, 106, verdict.substr(split + 2), "font-size=\"12\" fill=\"#444\"");

    // Axis and grid.
    for (double t = lo; t <= hi + step * 1e-6; t += step) {
        // The loop's small allowance above hi keeps the top line when repeated adding has drifted
        // slightly past it.
        svg += Line(LEFT, y(t), width - RIGHT, y(t), "stroke=\"#ddd\"");
        svg += Text(LEFT - 8, y(t) + 4, Num(t, step < 1 ? 2 : 0), "font-size=\"12\" text-anchor=\"end\"");
    }
    svg += Line(LEFT, TOP, LEFT, TOP + PLOT_HEIGHT, "stroke=\"black\"");
    svg += Line(LEFT, TOP + PLOT_HEIGHT, width - RIGHT, TOP + PLOT_HEIGHT, "stroke=\"black\"");

    static const char* COLORS[] = {"#4e79a7", "#f28e2b", "#59a14f", "#e15759", "#76b7b2", "#edc948", "#b07aa1"};
    for (size_t g = 0; g < report.groups.size(); ++g) {
        const GroupSummary& group = report.groups[g];
        const double cx = LEFT + groupWidth * (static_cast<double>(g) + 0.5);
        // The colours repeat from the first once there are more groups than entries.
        const std::string color = COLORS[g % (sizeof COLORS / sizeof *COLORS)];
        if (!group.values.empty()) {
            const BoxStats s = BoxStats::Of(group.values);
            const double half = BOX_WIDTH / 2;
            svg += Line(cx, y(s.lowWhisker), cx, y(s.q1), "stroke=\"black\"");
            svg += Line(cx, y(s.q3), cx, y(s.highWhisker), "stroke=\"black\"");
            // The end caps are half as wide as the box.
            svg += Line(cx - half / 2, y(s.lowWhisker), cx + half / 2, y(s.lowWhisker), "stroke=\"black\"");
            svg += Line(cx - half / 2, y(s.highWhisker), cx + half / 2, y(s.highWhisker), "stroke=\"black\"");
            // A rect is placed by its top edge, which is the upper quartile. The minimum height of
            // 1 keeps the box visible when both quartiles are equal.
            svg += "<rect x=\"" + Num(cx - half, 1) + "\" y=\"" + Num(y(s.q3), 1) + "\" width=\"" + Num(BOX_WIDTH, 1) +
                   "\" height=\"" + Num(std::max(y(s.q1) - y(s.q3), 1.0), 1) + "\" fill=\"" + color +
                   "\" fill-opacity=\"0.6\" stroke=\"black\"/>\n";
            svg += Line(cx - half, y(s.median), cx + half, y(s.median), "stroke=\"black\" stroke-width=\"3\"");
            // Every measurement as a faint dot, spread sideways (a fixed low-discrepancy spread,
            // so the same report draws the same picture): piles of equal values show their size.
            for (size_t i = 0; i < group.values.size(); ++i) {
                // The fractional part less 0.5 lies between -0.5 and 0.5, so dots stay within 31.5
                // of the centre, inside the box's half width of 35. Dot 0 sits at -31.5 and dot 1
                // at about +7.4.
                const double spread = std::fmod(static_cast<double>(i) * 0.618033988749895, 1.0) - 0.5;
                svg += "<circle cx=\"" + Num(cx + spread * BOX_WIDTH * 0.9, 1) + "\" cy=\"" + Num(y(group.values[i]), 1) +
                       "\" r=\"2\" fill=\"black\" fill-opacity=\"0.25\"/>\n";
            }
            // A ring around the faint dot that the loop above has already drawn for the same
            // value.
            for (double v : s.outliers)
                svg += "<circle cx=\"" + Num(cx, 1) + "\" cy=\"" + Num(y(v), 1) +
                       "\" r=\"3\" fill=\"none\" stroke=\"black\"/>\n";
        }
        const double base = TOP + PLOT_HEIGHT;
        svg += Text(cx, base + 22, Label(group.name), "font-size=\"12\" text-anchor=\"middle\"");
        svg += Text(cx, base + 40, "n = " + std::to_string(group.values.size()),
                    "font-size=\"12\" text-anchor=\"middle\" fill=\"#444\"");
        // An empty group keeps its name and "n = 0", but has no median or rank to show.
        if (!group.values.empty()) {
            svg += Text(cx, base + 56, "median " + Num(group.median), "font-size=\"12\" text-anchor=\"middle\" fill=\"#444\"");
            svg += Text(cx, base + 72, "mean rank " + Num(group.meanRank),
                        "font-size=\"12\" text-anchor=\"middle\" fill=\"#444\"");
        }
    }
    svg += "</svg>\n";
    return svg;
}

std::optional<mf::Error> BoxPlotChart::Write(const AbReport& report, const std::string& svgPath) {
    const std::string svg = Svg(report);
    return mf::FileSystem::WriteAllBytesAtomic(svgPath, svg);
}

// Prefers rsvg-convert and falls back to convert. Three failures are told apart: the converter did
// not start, it ended badly, or it ended well but left no regular file at pngPath.
mf::Result<std::string> BoxPlotChart::ConvertToPng(const std::string& svgPath, const std::string& pngPath) {
    std::vector<std::string> argv;
    if (auto rsvg = ChildProcess::FindProgram("rsvg-convert"))
        argv = {*rsvg, "--background-color=white", "-o", pngPath, svgPath};
    else if (auto convert = ChildProcess::FindProgram("convert"))
        argv = {*convert, svgPath, pngPath};
    else
        return mf::Error{"FileNotFoundException", "no SVG converter installed (rsvg-convert from librsvg2-bin, or convert)"};
    // The converter's own messages are dropped, so the error text rests on its wait status alone.
    auto status = ChildProcess::Run(argv, "/dev/null");
    if (!status) return status.error();
    if (std::string failure = ChildProcess::Failure(*status); !failure.empty())
        return mf::Error{"IOException", argv[0] + " could not convert " + svgPath + ": " + failure};
    std::error_code ec;
    if (!std::filesystem::is_regular_file(pngPath, ec))
        return mf::Error{"IOException", argv[0] + " wrote no " + pngPath};
    return pngPath;
}

}  // namespace Marrowfen::Ab
