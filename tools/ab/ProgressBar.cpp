/*
 * Decides when batch progress is due for output and turns the counts into text. An update checks
 * its timing first, then builds the text with Line and either redraws one terminal row or appends
 * a log line. The time and content of the last output are kept between calls, and the throttling
 * compares against them.
 */
#include "ProgressBar.hpp"

#include <algorithm>
#include <cmath>

namespace Marrowfen::Ab {
namespace {

std::string Clock(double seconds) {
    // Rounds before splitting, so 59.6 gives "1:00" and not "0:60"; 3725 gives "1:02:05".
    const long s = static_cast<long>(std::lround(std::max(0.0, seconds)));
    char buf[32];
    if (s >= 3600)
        std::snprintf(buf, sizeof buf, "%ld:%02ld:%02ld", s / 3600, s / 60 % 60, s % 60);
    else
        std::snprintf(buf, sizeof buf, "%ld:%02ld", s / 60, s % 60);
    return buf;
}

}  // namespace

ProgressBar::ProgressBar(FILE* out, int total, bool terminal) : out_(out), total_(total), terminal_(terminal) {}

std::string ProgressBar::Line(int done, int total, int running, int failed, double elapsed, bool bar) {
    std::string line;
    if (bar) {
        // Rounds down: 7 of 20 fills 7 * 30 / 20 = 10 cells. An empty batch counts as full.
        const int filled = total > 0 ? done * WIDTH / total : WIDTH;
        line = "[" + std::string(static_cast<size_t>(filled), '#') + std::string(static_cast<size_t>(WIDTH - filled), '-') + "] ";
    }
    line += std::to_string(done) + "/" + std::to_string(total) + " installs";
    line += ", " + std::to_string(running) + " running";
    if (failed) line += ", " + std::to_string(failed) + " failed";
    line += ", " + Clock(elapsed);
    // Assumes the remaining installs go at the average pace so far: 10 of 40 done in 60 s leaves 6
    // * 30 = 180 s, "3:00".
    if (done > 0 && done < total) line += ", about " + Clock(elapsed / done * (total - done)) + " left";
    return line;
}

void ProgressBar::Update(int done, int running, int failed, double elapsed, bool force) {
    if (terminal_) {
        if (!force && lastDrawn_ >= 0 && elapsed - lastDrawn_ < REDRAW_SECONDS) return;
        // Trailing spaces wipe what a longer earlier line left behind.
        std::fprintf(out_, "\r%s   ", Line(done, total_, running, failed, elapsed, true).c_str());
    } else {
        const int tenth = total_ > 0 ? done * 10 / total_ : 10;
        // lastTenth_ starts at -1, so the first call writes a line even at 0 installs.
        if (!force && tenth == lastTenth_ && elapsed - lastDrawn_ < LINE_SECONDS) return;
        lastTenth_ = tenth;
        std::string line = Line(done, total_, running, failed, elapsed, false);
        // A forced line that says nothing new (the batch's end, just drawn) is not repeated.
        if (line == lastLine_) return;
        lastLine_ = line;
        std::fprintf(out_, "%s\n", line.c_str());
    }
    std::fflush(out_);
    lastDrawn_ = elapsed;
}

void ProgressBar::Finish(int done, int running, int failed, double elapsed) {
    Update(done, running, failed, elapsed, true);
    if (terminal_) {
        std::fputc('\n', out_);
        std::fflush(out_);
    }
}

}  // namespace Marrowfen::Ab
