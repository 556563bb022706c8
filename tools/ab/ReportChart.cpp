/*
 * Renders an A/B report as one SVG document, stores it, and can hand the stored file to an
 * external converter for a PNG. Svg first settles the page width and a value range shared by all
 * groups, then makes one function from value to pixel row; piles, boxes and median bars all draw
 * through it, so columns can be compared. Later elements cover earlier ones, so the order of
 * appending matters. Each group's values must be sorted, and the SVG must be on disk before it is
 * converted.
 */
#include "ReportChart.hpp"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <functional>

#include "ChildProcess.hpp"
#include "platform/storage/FileSystem.hpp"

namespace Marrowfen::Ab {
namespace {

// TOP holds the heading and BOTTOM the four text rows under each column, the lowest 72 below the
// axis. The picture is 168 + 360 + 96 = 624 tall whatever the data.
constexpr double LEFT = 90, RIGHT = 30, TOP = 168, BOTTOM = 96;
constexpr double MIN_WIDTH = 960;
constexpr double PLOT_HEIGHT = 360;
constexpr double GROUP_WIDTH = 220;
constexpr double BOX_WIDTH = 70;
constexpr size_t MAX_LABEL = 30;

std::string Num(double v, int decimals = 2) {
    char buf[64];
    std::snprintf(buf, sizeof buf, "%.*f", decimals, v);
    return buf;
}

// Group names come from the installs' data: escaped, never markup.
std::string Escape(const std::string& text) {
    std::string out;
    // One pass over the input, so the & of an entity just written is not escaped again: "A<B"
    // becomes "A&lt;B". The unsigned cast below keeps UTF-8 bytes, which are negative where char
    // is signed, from being taken for control characters.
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

std::string Label(const std::string& name) {
    if (name.size() <= MAX_LABEL) return name;
    // Sizes are in bytes. If a two-byte character fills bytes 28 and 29, name[29] is a
    // continuation byte, so the cut moves back to 28 and the whole character is dropped.
    size_t cut = MAX_LABEL - 1;
    // Do not cut a UTF-8 character in half.
    while (cut > 0 && (static_cast<unsigned char>(name[cut]) & 0xC0) == 0x80) --cut;
    return name.substr(0, cut) + "…";
}

double Quantile(const std::vector<double>& sorted, double p) {
    // Needs sorted, non-empty input, as size() - 1 would wrap on an empty vector. For {1, 2, 3, 4}
    // and p = 0.25 the position is 0.75, which gives 1 + 0.75 * (2 - 1) = 1.75.
    const double pos = p * static_cast<double>(sorted.size() - 1);
    const size_t below = static_cast<size_t>(std::floor(pos));
    const size_t above = std::min(below + 1, sorted.size() - 1);
    return sorted[below] + (sorted[above] - sorted[below]) * (pos - static_cast<double>(below));
}

// Tick spacing of 1, 2 or 5 times a power of ten giving about five ticks.
double TickStep(double span) {
    // The span must be positive for the logarithm. A span of 12 gives raw 2.4 and power 1, so 5 is
    // the first step large enough; a raw of 7 passes all three and gets 10.
    const double raw = span / 5;
    const double power = std::pow(10.0, std::floor(std::log10(raw)));
    for (double m : {1.0, 2.0, 5.0})
        if (raw <= m * power) return m * power;
    return 10 * power;
}

// The text is escaped but `extra` goes in as it is, so it must be ready-made attributes and never
// report data. In SVG, y is the text's baseline, not its top.
std::string Text(double x, double y, const std::string& text, const std::string& extra = "") {
    return "<text x=\"" + Num(x, 1) + "\" y=\"" + Num(y, 1) + "\"" + (extra.empty() ? "" : " " + extra) + ">" +
           Escape(text) + "</text>\n";
}

std::string Line(double x1, double y1, double x2, double y2, const std::string& style) {
    return "<line x1=\"" + Num(x1, 1) + "\" y1=\"" + Num(y1, 1) + "\" x2=\"" + Num(x2, 1) + "\" y2=\"" + Num(y2, 1) +
           "\" " + style + "/>\n";
}

}  // namespace

// For {1, 2, 3, 4, 20} the quartiles are 2 and 4 and the reach is 3, so values outside -1 to 7 are
// outliers: 20 is set apart and the whiskers end at 1 and 4.
BoxStats BoxStats::Of(const std::vector<double>& sorted) {
    BoxStats s;
    s.q1 = Quantile(sorted, 0.25);
    s.median = Quantile(sorted, 0.5);
    s.q3 = Quantile(sorted, 0.75);
    const double reach = 1.5 * (s.q3 - s.q1);
    // Starting at the quartiles keeps a whisker from ending inside the box. In {0, 0, 0, 10} q3 is
    // interpolated to 2.5 and 10 is an outlier, so the largest value kept, 0, lies below q3.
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

namespace {

const char* const COLORS[] = {"#4e79a7", "#f28e2b", "#59a14f", "#e15759", "#76b7b2", "#edc948", "#b07aa1"};

std::string Circle(double cx, double cy, double r, const std::string& style) {
    return "<circle cx=\"" + Num(cx, 1) + "\" cy=\"" + Num(cy, 1) + "\" r=\"" + Num(r, 1) + "\" " + style + "/>\n";
}

// A generator of its own, seeded per group, so the same report draws the same picture.
struct Jitter {
    uint64_t state;
    double Next() {  // in [-0.5, 0.5)
        // The multiplication wraps modulo 2^64 by design. The top 53 bits are then divided by
        // 2^53, which a double holds exactly.
        state = state * 6364136223846793005ULL + 1442695040888963407ULL;
        return static_cast<double>(state >> 11) / 9007199254740992.0 - 0.5;
    }
};

// Whole-number values: one pile of dots per value, as wide as its share of the largest pile.
std::string DotPiles(const GroupSummary& group, double cx, double columnWidth, const std::function<double(double)>& y,
                     double unitHeight, const std::string& color, size_t seed) {
    std::string svg;
    Jitter jitter{0x9e3779b97f4a7c15ULL ^ (seed * 0x100000001b3ULL)};
    // Sorted values put ties side by side, so each run of equal neighbours is one pile. The
    // largest must be known before any pile is drawn, since it sets the scale for the others.
    size_t largest = 0;
    for (size_t first = 0; first < group.values.size();) {
        size_t last = first;
        while (last + 1 < group.values.size() && group.values[last + 1] == group.values[first]) ++last;
        largest = std::max(largest, last - first + 1);
        first = last + 1;
    }
    const double maxHalf = columnWidth * 0.36;
    const double dotRadius = group.values.size() > 300 ? 1.6 : group.values.size() > 60 ? 2.2 : 3;
    for (size_t first = 0; first < group.values.size();) {
        size_t last = first;
        while (last + 1 < group.values.size() && group.values[last + 1] == group.values[first]) ++last;
        const size_t count = last - first + 1;
        // In a column 280 wide the largest pile reaches 100.8 to each side and one half its size
        // 50.4. The minimum of 4 keeps tiny piles from shrinking to a line.
        const double half = std::max(4.0, maxHalf * static_cast<double>(count) / static_cast<double>(largest));
        const double vy = y(group.values[first]);
        // Vertical jitter moves a dot at most 15% of one unit, and never more than 5 pixels, so
        // piles of neighbouring whole numbers stay apart.
        for (size_t i = first; i <= last; ++i)
            svg += Circle(cx + jitter.Next() * 2 * half, vy + jitter.Next() * std::min(unitHeight * 0.3, 10.0), dotRadius,
                          "fill=\"" + color + "\" fill-opacity=\"0.55\"");
        const double share = 100.0 * static_cast<double>(count) / static_cast<double>(group.values.size());
        // Small piles go unlabelled to avoid clutter: 3 of 40 is written as "3 (8%)", while 1 of
        // 40, 2.5%, is not.
        if (share >= 5)
            svg += Text(cx + half + 6, vy + 4, std::to_string(count) + " (" + Num(share, 0) + "%)",
                        "font-size=\"11\" fill=\"#333\"");
        first = last + 1;
    }
    return svg;
}

std::string Box(const GroupSummary& group, double cx, const std::function<double(double)>& y, const std::string& color) {
    std::string svg;
    const BoxStats s = BoxStats::Of(group.values);
    const double half = BOX_WIDTH / 2;
    // Every measurement as a faint dot, spread sideways by a fixed low-discrepancy sequence.
    for (size_t i = 0; i < group.values.size(); ++i) {
        // Depends on the index alone, so the picture is repeatable: the first offsets are -0.5,
        // 0.118 and -0.264. Scaled by 63, the dots stay within the box's width.
        const double spread = std::fmod(static_cast<double>(i) * 0.618033988749895, 1.0) - 0.5;
        svg += Circle(cx + spread * BOX_WIDTH * 0.9, y(group.values[i]), 2, "fill=\"black\" fill-opacity=\"0.25\"");
    }
    svg += Line(cx, y(s.lowWhisker), cx, y(s.q1), "stroke=\"black\"");
    svg += Line(cx, y(s.q3), cx, y(s.highWhisker), "stroke=\"black\"");
    svg += Line(cx - half / 2, y(s.lowWhisker), cx + half / 2, y(s.lowWhisker), "stroke=\"black\"");
    svg += Line(cx - half / 2, y(s.highWhisker), cx + half / 2, y(s.highWhisker), "stroke=\"black\"");
    // Pixel rows grow downwards, so q3 is the top edge. The minimum height of 1 keeps a box
    // visible when both quartiles are equal, and the partial opacity lets the dots beneath show
    // through.
    svg += "<rect x=\"" + Num(cx - half, 1) + "\" y=\"" + Num(y(s.q3), 1) + "\" width=\"" + Num(BOX_WIDTH, 1) +
           "\" height=\"" + Num(std::max(y(s.q1) - y(s.q3), 1.0), 1) + "\" fill=\"" + color +
           "\" fill-opacity=\"0.6\" stroke=\"black\"/>\n";
    svg += Line(cx - half, y(s.median), cx + half, y(s.median), "stroke=\"black\" stroke-width=\"3\"");
    for (double v : s.outliers) svg += Circle(cx, y(v), 3, "fill=\"none\" stroke=\"black\"");
    return svg;
}

// The median and its interval: a bar with caps to the left of the column, a dot at the median.
std::string MedianInterval(const GroupSummary& group, double x, const std::function<double(double)>& y) {
    std::string svg;
    svg += Line(x, y(group.medianInterval.low), x, y(group.medianInterval.high), "stroke=\"black\" stroke-width=\"2\"");
    svg += Line(x - 6, y(group.medianInterval.low), x + 6, y(group.medianInterval.low), "stroke=\"black\" stroke-width=\"2\"");
    svg += Line(x - 6, y(group.medianInterval.high), x + 6, y(group.medianInterval.high), "stroke=\"black\" stroke-width=\"2\"");
    svg += Circle(x, y(group.median), 4.5, "fill=\"white\" stroke=\"black\" stroke-width=\"2\"");
    return svg;
}

}  // namespace

std::string ReportChart::Svg(const AbReport& report) {
    // At least one column, so that a report without groups does not divide by zero below.
    const size_t n = std::max<size_t>(report.groups.size(), 1);
    // Three groups need 780, so the page stays at 960 and each gets 280; four need 1000, and the
    // page grows to keep 220 each.
    const double width = std::max(MIN_WIDTH, LEFT + RIGHT + GROUP_WIDTH * static_cast<double>(n));
    const double groupWidth = (width - LEFT - RIGHT) / static_cast<double>(n);
    const double height = TOP + PLOT_HEIGHT + BOTTOM;

    double lo = 0, hi = 0;
    bool any = false;
    for (const auto& g : report.groups)
        for (double v : g.values) {
            // The first value replaces the initial 0, so the axis need not include zero.
            lo = any ? std::min(lo, v) : v;
            hi = any ? std::max(hi, v) : v;
            any = true;
        }
    // Without values, or with all of them equal, the range would be empty and the scale would
    // divide by zero. If all are 5, it becomes 4 to 6.
    if (!any || hi - lo < 1e-9) {
        lo -= 1;
        hi += 1;
    }
    // A little room, so that boxes and piles at the extremes do not sit on the frame.
    const double pad = (hi - lo) * 0.08;
    lo -= pad;
    hi += pad;
    // Count metrics never get fractional ticks. For a padded 3.84 to 6.16 TickStep gives 0.5,
    // which is raised to 1, and the limits then move out to 3 and 7, both on ticks.
    const double step = report.countMetric ? std::max(1.0, TickStep(hi - lo)) : TickStep(hi - lo);
    lo = std::floor(lo / step) * step;
    hi = std::ceil(hi / step) * step;
    // Holds lo and hi by reference, so they must be final by now. With 0 to 10, the value 0 lands
    // on row 528 and 10 on row 168.
    const std::function<double(double)> y = [&](double v) { return TOP + PLOT_HEIGHT - (v - lo) / (hi - lo) * PLOT_HEIGHT; };
    const double unitHeight = PLOT_HEIGHT / (hi - lo);

    std::string svg;
    svg += "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n";
    svg += "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"" + Num(width, 0) + "\" height=\"" + Num(height, 0) +
           "\" viewBox=\"0 0 " + Num(width, 0) + " " + Num(height, 0) + "\" font-family=\"DejaVu Sans, sans-serif\">\n";
    svg += "<rect width=\"100%\" height=\"100%\" fill=\"white\"/>\n";
    svg += Text(LEFT, 26, report.metric + " by " + report.property, "font-size=\"18\" font-weight=\"bold\"");
    svg += Text(LEFT, 46, report.metricDescription, "font-size=\"13\" fill=\"#444\"");
    svg += Text(LEFT, 64, report.betterText, "font-size=\"13\" fill=\"#444\"");
    if (report.tested)
        svg += Text(LEFT, 82, "Kruskal-Wallis H = " + Num(report.H, 3) + " (tie-corrected), " + AbReport::PText(report.p) +
                                  ";  bar: median with its " + Num(report.confidencePercent, 0) + "% bootstrap interval",
                    "font-size=\"13\" fill=\"#444\"");
    // The verdict's clauses on lines of their own, so a long group name stays inside the picture.
    std::string verdict = report.Verdict();
    // Clauses sit at 104, 121, 138 and 155; the loop stops there, before the text would run into
    // the plot.
    double lineY = 104;
    for (size_t at = 0; at <= verdict.size() && lineY < TOP - 4;) {
        const size_t split = verdict.find("; ", at);
        svg += Text(LEFT, lineY, verdict.substr(at, split == std::string::npos ? std::string::npos : split - at),
                    "font-size=\"13\" fill=\"#222\"");
        lineY += 17;
        if (split == std::string::npos) break;
        at = split + 2;
    }

    // Axis and grid.
    for (double t = lo; t <= hi + step * 1e-6; t += step) {
        svg += Line(LEFT, y(t), width - RIGHT, y(t), "stroke=\"#ddd\"");
        svg += Text(LEFT - 8, y(t) + 4, Num(t, step < 1 ? 2 : 0), "font-size=\"12\" text-anchor=\"end\"");
    }
    svg += Line(LEFT, TOP, LEFT, TOP + PLOT_HEIGHT, "stroke=\"black\"");
    svg += Line(LEFT, TOP + PLOT_HEIGHT, width - RIGHT, TOP + PLOT_HEIGHT, "stroke=\"black\"");
    // Written by hand because the rotation needs a transform in place of Text's x and y, so it
    // must call Escape itself.
    svg += "<text transform=\"translate(22," + Num(TOP + PLOT_HEIGHT / 2, 1) +
           ") rotate(-90)\" font-size=\"13\" text-anchor=\"middle\">" + Escape(report.metric + " (" + report.unit + ")") +
           "</text>\n";

    for (size_t g = 0; g < report.groups.size(); ++g) {
        const GroupSummary& group = report.groups[g];
        const double cx = LEFT + groupWidth * (static_cast<double>(g) + 0.5);
        const std::string color = COLORS[g % (sizeof COLORS / sizeof *COLORS)];
        // Quartiles and piles need at least one value. An empty group still keeps its column, with
        // its name and "n = 0".
        if (!group.values.empty()) {
            svg += report.countMetric ? DotPiles(group, cx, groupWidth, y, unitHeight, color, g) : Box(group, cx, y, color);
            // Piles reach at most 0.36 of the column width from the centre, so 0.42 leaves the
            // interval bar a strip of its own.
            svg += MedianInterval(group, cx - groupWidth * 0.42, y);
        }
        const double base = TOP + PLOT_HEIGHT;
        svg += Text(cx, base + 22, Label(group.name), "font-size=\"13\" text-anchor=\"middle\"");
        svg += Text(cx, base + 40, "n = " + std::to_string(group.values.size()),
                    "font-size=\"12\" text-anchor=\"middle\" fill=\"#444\"");
        if (!group.values.empty()) {
            svg += Text(cx, base + 56,
                        "median " + Num(group.median) + " [" + Num(group.medianInterval.low) + ", " +
                            Num(group.medianInterval.high) + "]",
                        "font-size=\"12\" text-anchor=\"middle\" fill=\"#444\"");
            svg += Text(cx, base + 72, "mean rank " + Num(group.meanRank),
                        "font-size=\"12\" text-anchor=\"middle\" fill=\"#444\"");
        }
    }
    svg += "</svg>\n";
    return svg;
}

std::optional<mf::Error> ReportChart::Write(const AbReport& report, const std::string& svgPath) {
    const std::string svg = Svg(report);
    return mf::FileSystem::WriteAllBytesAtomic(svgPath, svg);
}

mf::Result<std::string> ReportChart::ConvertToPng(const std::string& svgPath, const std::string& pngPath) {
    std::vector<std::string> argv;
    // rsvg-convert is preferred; the two programs take their arguments in different orders, with
    // convert naming the output last.
    if (auto rsvg = ChildProcess::FindProgram("rsvg-convert"))
        argv = {*rsvg, "--background-color=white", "-o", pngPath, svgPath};
    else if (auto convert = ChildProcess::FindProgram("convert"))
        argv = {*convert, svgPath, pngPath};
    else
        return mf::Error{"FileNotFoundException", "no SVG converter installed (rsvg-convert from librsvg2-bin, or convert)"};
    auto status = ChildProcess::Run(argv, "/dev/null");
    if (!status) return status.error();
    if (std::string failure = ChildProcess::Failure(*status); !failure.empty())
        return mf::Error{"IOException", argv[0] + " could not convert " + svgPath + ": " + failure};
    std::error_code ec;
    // A converter reporting success is not enough: the PNG must also exist. Passing ec makes a
    // failed lookup count as no file instead of throwing.
    if (!std::filesystem::is_regular_file(pngPath, ec))
        return mf::Error{"IOException", argv[0] + " wrote no " + pngPath};
    return pngPath;
}

}  // namespace Marrowfen::Ab
