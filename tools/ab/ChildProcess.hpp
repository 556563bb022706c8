#pragma once
// Starting another program the way the A/B tools do it: fork and exec with an argument vector,
// never through a shell, because the file names in the arguments come from the user. The
// child's standard output and error go to a file, its standard input reads nothing.
#include <sys/types.h>

#include <optional>
#include <string>
#include <vector>

#include "platform/core/Result.hpp"

namespace Marrowfen::Ab {

class ChildProcess {
public:
    // Starts argv[0] (a path) with `argv`; stdout and stderr go to `outputFile` (created or
    // emptied; "/dev/null" to drop them). A program that cannot be started is an error here,
    // not a failed child later.
    static mf::Result<pid_t> Start(const std::vector<std::string>& argv, const std::string& outputFile);
    // Waits for a started child; gives its wait status.
    static int Wait(pid_t pid);
    // Start and Wait in one; the wait status.
    static mf::Result<int> Run(const std::vector<std::string>& argv, const std::string& outputFile);

    // The full path of `name` found along PATH, as a shell would find it; none when absent.
    static std::optional<std::string> FindProgram(const std::string& name);
    // "exit code 3", "killed by signal 9 (Killed)"; empty for a clean exit.
    static std::string Failure(int waitStatus);
};

}  // namespace Marrowfen::Ab
