/*
 * Launches the executable with fork and execve, waits for it to end and reads its output back from
 * two files on disk.
 */
#include "security/ChildRun.hpp"

#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>

#include "support/TempDir.hpp"

extern char** environ;

namespace mf::test {

// Blocks until the child ends. Each call truncates both output files, so read Stdout and Stderr
// before running again. Results from -1000 down mean fork or wait failed, well clear of any signal
// number.
int ChildRun::Run(const std::vector<std::string>& args) {
    std::vector<std::string> argStore{MARROWFEN_EXE};
    argStore.insert(argStore.end(), args.begin(), args.end());
    std::map<std::string, std::string> env;
    for (char** e = environ; *e; ++e) {
        std::string entry(*e);
        size_t eq = entry.find('=');
        // Splits at the first '=', so "A=b=c" gives A the value "b=c".
        if (eq != std::string::npos) env[entry.substr(0, eq)] = entry.substr(eq + 1);
    }
    env["SDL_AUDIODRIVER"] = "dummy";
    // Applied last, so the caller can replace even the dummy audio driver.
    for (const auto& [k, v] : environment) env[k] = v;
    std::vector<std::string> envStore;
    for (const auto& [k, v] : env) envStore.push_back(k + "=" + v);

    // Everything the child needs is built before fork: after it only async-signal-safe calls.
    std::vector<char*> argv, envp;
    // These pointers reach into argStore, which must not change before execve.
    for (auto& a : argStore) argv.push_back(a.data());
    argv.push_back(nullptr);
    for (auto& e : envStore) envp.push_back(e.data());
    envp.push_back(nullptr);
    std::filesystem::create_directories(outputDir_);
    const std::string out = (outputDir_ / "stdout.txt").string();
    const std::string err = (outputDir_ / "stderr.txt").string();
    const std::string cwd = workingDir.string();

    pid_t pid = fork();
    if (pid < 0) return -1000;
    if (pid == 0) {
        int o = open(out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        int e = open(err.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        if (o < 0 || e < 0 || dup2(o, 1) < 0 || dup2(e, 2) < 0) _exit(126);
        // Comes after the opens, so a relative output folder still resolves against the test's own
        // folder.
        if (!cwd.empty() && chdir(cwd.c_str()) != 0) _exit(126);
        execve(argv[0], argv.data(), envp.data());
        _exit(127);
    }
    int status = 0;
    if (waitpid(pid, &status, 0) != pid) return -1001;
    if (WIFSIGNALED(status)) return -WTERMSIG(status);
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1002;
}

std::string ChildRun::Stdout() const { return ReadFile(outputDir_ / "stdout.txt"); }
std::string ChildRun::Stderr() const { return ReadFile(outputDir_ / "stderr.txt"); }

}  // namespace mf::test
