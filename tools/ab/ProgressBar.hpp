#pragma once
// Progress of a batch of installs. On a terminal one line is redrawn in place (carriage return,
// at most ten times a second); into a file or a pipe it writes a plain line now and then (every
// tenth of the batch, or every ten seconds), so that logs stay readable.
#include <cstdio>
#include <string>

namespace Marrowfen::Ab {

class ProgressBar {
public:
    static constexpr int WIDTH = 30;
    static constexpr double REDRAW_SECONDS = 0.1;
    static constexpr double LINE_SECONDS = 10;

    ProgressBar(FILE* out, int total, bool terminal);

    // `elapsed` is wall seconds since the batch started; `force` draws even when nothing is due.
    void Update(int done, int running, int failed, double elapsed, bool force = false);
    // The last state, drawn for good (and the line ended on a terminal).
    void Finish(int done, int running, int failed, double elapsed);

    // The text of one progress line, without any line ending.
    static std::string Line(int done, int total, int running, int failed, double elapsed, bool bar);

private:
    FILE* out_;
    int total_;
    bool terminal_;
    double lastDrawn_ = -1;
    int lastTenth_ = -1;
    std::string lastLine_;
};

}  // namespace Marrowfen::Ab
