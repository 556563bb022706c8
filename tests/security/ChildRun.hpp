#pragma once
// Runs the marrowfen executable as a child process with an argument vector (never through a
// shell, so hostile file names in the arguments stay data), extra environment variables and a
// working folder of its own, and keeps what it printed on stdout and stderr.
#include <filesystem>
#include <map>
#include <string>
#include <vector>

namespace mf::test {

class ChildRun {
public:
    // `outputDir` receives stdout.txt and stderr.txt of the run.
    explicit ChildRun(std::filesystem::path outputDir) : outputDir_(std::move(outputDir)) {}

    std::map<std::string, std::string> environment;  // added to (or replacing) the test's own
    std::filesystem::path workingDir;                // empty: the test's own

    // The exit status, or minus the signal number when the child was killed by one.
    int Run(const std::vector<std::string>& args);

    std::string Stdout() const;
    std::string Stderr() const;

private:
    std::filesystem::path outputDir_;
};

}  // namespace mf::test
