/*
 * Runs a program by fork and execv and reports how it ended. Start returns a pid only once a pipe
 * has shown that the exec went through; the caller then owes that pid one Wait, or the ended child
 * stays a zombie. Run does both steps. FindProgram supplies the full path, which matters because
 * execv does not search PATH itself.
 */
#include "ChildProcess.hpp"

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>

namespace Marrowfen::Ab {
namespace {

// Closes its descriptor on each way out of Start; -1 means there is nothing to close.
struct Fd {
    int fd = -1;
    ~Fd() {
        if (fd >= 0) close(fd);
    }
};

}  // namespace

mf::Result<pid_t> ChildProcess::Start(const std::vector<std::string>& argv, const std::string& outputFile) {
    if (argv.empty()) return mf::Error{"ArgumentException", "no program to start"};
    // Everything the child needs is made before the fork: after it, only async-signal-safe calls.
    std::vector<char*> args;
    // The pointers borrow the strings in argv, which outlive the exec; execv does not change them.
    for (const std::string& a : argv) args.push_back(const_cast<char*>(a.c_str()));
    args.push_back(nullptr);
    Fd in{open("/dev/null", O_RDONLY | O_CLOEXEC)};
    Fd out{open(outputFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644)};
    if (out.fd < 0) return mf::Error{"IOException", outputFile + ": " + std::strerror(errno)};
    // The child writes errno here when exec fails; a successful exec closes it unwritten.
    int report[2];
    if (pipe2(report, O_CLOEXEC) != 0) return mf::Error{"IOException", std::string("pipe: ") + std::strerror(errno)};
    Fd reader{report[0]}, writer{report[1]};

    pid_t pid = fork();
    if (pid < 0) return mf::Error{"IOException", std::string("fork: ") + std::strerror(errno)};
    if (pid == 0) {
        // The copies made by dup2 lack the close-on-exec flag, so they survive the exec while the
        // originals close.
        if (in.fd >= 0) dup2(in.fd, STDIN_FILENO);
        dup2(out.fd, STDOUT_FILENO);
        dup2(out.fd, STDERR_FILENO);
        execv(args[0], args.data());
        int error = errno;
        ssize_t ignored = write(writer.fd, &error, sizeof error);
        (void)ignored;
        // Not exit, which would run the parent's exit handlers and flush its copied stdio buffers
        // a second time.
        _exit(127);
    }
    // While the parent held a write end, the read below would never see end of file after a
    // successful exec. The -1 stops the destructor from closing the number again.
    close(writer.fd);
    writer.fd = -1;
    int error = 0;
    ssize_t got;
    do {
        got = read(reader.fd, &error, sizeof error);
    } while (got < 0 && errno == EINTR);
    // A whole int means that exec failed, and the child is reaped here because the caller gets no
    // pid. End of file means that it succeeded.
    if (got == static_cast<ssize_t>(sizeof error)) {
        Wait(pid);
        return mf::Error{"IOException", "cannot start " + argv[0] + ": " + std::strerror(error)};
    }
    return pid;
}

int ChildProcess::Wait(pid_t pid) {
    int status = 0;
    while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
    }
    return status;
}

mf::Result<int> ChildProcess::Run(const std::vector<std::string>& argv, const std::string& outputFile) {
    auto pid = Start(argv, outputFile);
    if (!pid) return pid.error();
    return Wait(*pid);
}

std::optional<std::string> ChildProcess::FindProgram(const std::string& name) {
    const char* path = std::getenv("PATH");
    if (!path || name.empty() || name.find('/') != std::string::npos) return std::nullopt;
    std::string dirs = path;
    for (size_t start = 0; start <= dirs.size();) {
        size_t end = dirs.find(':', start);
        if (end == std::string::npos) end = dirs.size();
        std::string dir = dirs.substr(start, end - start);
        // Empty PATH entries are skipped, not taken as the current directory.
        if (!dir.empty()) {
            std::string candidate = dir + "/" + name;
            struct stat st;
            // Directories can carry execute permission too, hence the test for a regular file.
            if (stat(candidate.c_str(), &st) == 0 && S_ISREG(st.st_mode) && access(candidate.c_str(), X_OK) == 0)
                return candidate;
        }
        start = end + 1;
    }
    return std::nullopt;
}

std::string ChildProcess::Failure(int waitStatus) {
    if (WIFEXITED(waitStatus))
        return WEXITSTATUS(waitStatus) == 0 ? std::string() : "exit code " + std::to_string(WEXITSTATUS(waitStatus));
    if (WIFSIGNALED(waitStatus))
        return "killed by signal " + std::to_string(WTERMSIG(waitStatus)) + " (" + strsignal(WTERMSIG(waitStatus)) + ")";
    return "stopped with wait status " + std::to_string(waitStatus);
}

}  // namespace Marrowfen::Ab
