/*
 * Runs numbered jobs in forked children and gathers their answers through one pipe per child. Run
 * keeps up to `workers` children alive, drains their pipes while they work, and reaps those that
 * have exited; results are stored by job index, so completion order does not affect them.
 * ProgressLine reports the count on stderr and keeps no link to the pool.
 */
#include "balance/JobPool.hpp"

#include <poll.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <map>

namespace balance {
namespace {

// write may take just part of the text, hence the loop. An interrupted call is retried; another
// error gives up, and the parent then sees a short or empty answer.
void WriteAll(int fd, const std::string& text) {
    size_t off = 0;
    while (off < text.size()) {
        ssize_t n = write(fd, text.data() + off, text.size() - off);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return;
        off += static_cast<size_t>(n);
    }
}

struct Child {
    size_t index;
    int fd;
    std::string text;
};

}  // namespace

std::vector<std::string> JobPool::Run(size_t count, int workers, const Job& job, const Progress& progress) {
    std::vector<std::string> results(count);
    if (workers <= 1) {
        for (size_t i = 0; i < count; ++i) {
            results[i] = job(i);
            if (progress) progress(i + 1, count, i, results[i]);
        }
        return results;
    }
    std::map<pid_t, Child> running;
    size_t next = 0, done = 0;
    auto finish = [&](pid_t pid) {
        auto it = running.find(pid);
        if (it == running.end()) return;
        // The child has exited: whatever it wrote is in the pipe.
        char buf[4096];
        for (ssize_t n; (n = read(it->second.fd, buf, sizeof buf)) != 0;) {
            if (n < 0) {
                if (errno == EINTR) continue;
                break;
            }
            it->second.text.append(buf, static_cast<size_t>(n));
        }
        close(it->second.fd);
        size_t index = it->second.index;
        results[index] = it->second.text;
        running.erase(it);
        ++done;
        if (progress) progress(done, count, index, results[index]);
    };
    while (done < count) {
        while (next < count && running.size() < static_cast<size_t>(workers)) {
            int fds[2];
            if (pipe(fds) != 0) break;
            // Text still buffered here would be copied into the child and printed twice.
            std::fflush(stdout);
            std::fflush(stderr);
            pid_t pid = fork();
            if (pid == 0) {
                close(fds[0]);
                WriteAll(fds[1], job(next));
                close(fds[1]);
                std::fflush(stdout);
                std::fflush(stderr);
                // _exit skips the exit handlers and static destructors that the child inherited
                // from the parent.
                _exit(0);
            }
            // The parent must drop its write end, or the read loop in finish would never see end
            // of file and would hang.
            close(fds[1]);
            if (pid < 0) {
                close(fds[0]);
                break;
            }
            running[pid] = Child{next, fds[0], {}};
            // Advances only after a successful fork, so a failed attempt leaves this job to be
            // tried again.
            ++next;
        }
        if (running.empty()) {
            // Neither a pipe nor a process could be made: run the rest here rather than stop.
            for (; next < count; ++next) {
                results[next] = job(next);
                ++done;
                if (progress) progress(done, count, next, results[next]);
            }
            break;
        }
        // Drain the pipes while waiting, so that a long answer cannot block its writer.
        std::vector<pollfd> fds;
        for (auto& [pid, c] : running) fds.push_back({c.fd, POLLIN, 0});
        poll(fds.data(), fds.size(), 50);
        for (auto& [pid, c] : running)
            for (const pollfd& p : fds)
                if (p.fd == c.fd && (p.revents & POLLIN)) {
                    char buf[4096];
                    ssize_t n = read(c.fd, buf, sizeof buf);
                    if (n > 0) c.text.append(buf, static_cast<size_t>(n));
                }
        int status = 0;
        // Reaps any child of this process; finish ignores pids it does not know.
        for (pid_t pid; (pid = waitpid(-1, &status, WNOHANG)) > 0;) finish(pid);
    }
    return results;
}

ProgressLine::ProgressLine(std::string label) : label_(std::move(label)), terminal_(isatty(STDERR_FILENO) != 0) {}

void ProgressLine::Update(size_t done, size_t total, const std::string& detail) {
    size_t step = total >= 10 ? total / 10 : 1;
    bool last = done == total;
    if (terminal_) {
        // The carriage return goes back to the line start, and padding or cutting the detail to 60
        // characters covers what a longer one left behind.
        std::fprintf(stderr, "\r%s: %zu/%zu %-60.60s%s", label_.c_str(), done, total, detail.c_str(), last ? "\n" : "");
    } else if (last || done >= lastPrinted_ + step) {
        std::fprintf(stderr, "%s: %zu/%zu %s\n", label_.c_str(), done, total, detail.c_str());
        lastPrinted_ = done;
    }
    std::fflush(stderr);
}

}  // namespace balance
