#pragma once
// Runs many independent headless races side by side, each in a forked child process of its own,
// so that one race's engine state (statics included) can never leak into another's and a crash
// costs only that race. A job returns one short line of text; a child that dies without
// answering yields an empty line, which callers record as a failed run.
#include <cstddef>
#include <functional>
#include <string>
#include <vector>

namespace balance {

class JobPool {
public:
    using Job = std::function<std::string(size_t index)>;
    // Called in the parent, in completion order, after each job.
    using Progress = std::function<void(size_t done, size_t total, size_t index, const std::string& result)>;

    // With `workers` of 1 or less the jobs run one after another in this process.
    static std::vector<std::string> Run(size_t count, int workers, const Job& job, const Progress& progress);
};

// A progress line that rewrites itself on a terminal and prints every tenth step otherwise, so
// that logs of unattended runs stay short.
class ProgressLine {
public:
    explicit ProgressLine(std::string label);
    void Update(size_t done, size_t total, const std::string& detail);

private:
    std::string label_;
    bool terminal_;
    size_t lastPrinted_ = 0;
};

}  // namespace balance
