#include "ProgressBar.hpp"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>

namespace Marrowfen::Ab {
namespace {

std::string Drawn(bool terminal, void (*draw)(ProgressBar&)) {
    char* buffer = nullptr;
    size_t size = 0;
    FILE* out = open_memstream(&buffer, &size);
    {
        ProgressBar bar(out, 20, terminal);
        draw(bar);
    }
    std::fclose(out);
    std::string text(buffer, size);
    std::free(buffer);
    return text;
}

void TwentyInstalls(ProgressBar& bar) {
    // One update every 50 ms of a 20-install batch finishing one install a second.
    for (int tick = 0; tick <= 400; ++tick) bar.Update(tick / 20, tick < 400 ? 4 : 0, tick >= 100 ? 1 : 0, tick * 0.05);
    bar.Finish(20, 0, 1, 20.0);
}

TEST(ProgressBarTest, ATerminalGetsOneLineRedrawnInPlace) {
    const std::string text = Drawn(true, TwentyInstalls);
    EXPECT_EQ(text.find('\n'), text.size() - 1);  // a single line, ended when the batch is done
    EXPECT_NE(text.find("\r[###############---------------] 10/20 installs, 4 running, 1 failed, 0:10, about 0:10 left"),
              std::string::npos);
    EXPECT_NE(text.find("\r[##############################] 20/20 installs, 0 running, 1 failed, 0:20   \n"),
              std::string::npos);
    size_t redraws = 0;
    for (char c : text) redraws += c == '\r';
    EXPECT_LE(redraws, 202u);  // at most ten a second
    EXPECT_GE(redraws, 150u);
}

TEST(ProgressBarTest, AFileGetsAPlainLineEveryTenthOfTheBatch) {
    const std::string text = Drawn(false, TwentyInstalls);
    EXPECT_EQ(text.find('\r'), std::string::npos);
    EXPECT_EQ(text.find('#'), std::string::npos);
    size_t lines = 0;
    for (char c : text) lines += c == '\n';
    EXPECT_EQ(lines, 11u);  // 0/20, 2/20, ... 20/20
    EXPECT_NE(text.find("\n10/20 installs, 4 running, 1 failed, 0:10, about 0:10 left\n"), std::string::npos) << text;
    // The end is told once, though Finish follows the update that drew it.
    const std::string end = "\n20/20 installs, 0 running, 1 failed, 0:20\n";
    EXPECT_EQ(text.rfind(end), text.size() - end.size()) << text;
    EXPECT_EQ(text.find("20/20"), text.size() - end.size() + 1) << text;
}

}  // namespace
}  // namespace Marrowfen::Ab
