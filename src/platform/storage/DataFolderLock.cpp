/*
 * Claims a data folder for one process by holding an flock on a file inside it for as long as the
 * object lives. Only a lock held elsewhere makes Acquire return an error; other failures return an
 * object with descriptor -1 and a reason, so the caller can go on without a lock.
 */
#include "platform/storage/DataFolderLock.hpp"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <utility>

#include "platform/storage/FileSystem.hpp"

namespace mf {

Result<DataFolderLock> DataFolderLock::Acquire(const std::string& folder) {
    if (auto failure = FileSystem::CreateDirectories(folder))
        return DataFolderLock(-1, "the folder cannot be made: " + failure->ToString());
    const std::string path = FileSystem::Combine(folder, FILE_NAME);
    // O_CLOEXEC keeps the descriptor, and with it the lock, from passing to programs this process
    // executes. O_NOFOLLOW makes the open fail if the lock file is a symbolic link.
    int fd = ::open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0644);
    if (fd < 0) return DataFolderLock(-1, "no lock file: " + FileSystem::FromErrno(errno, path).ToString());
    if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
        // Saved at once because close may overwrite errno.
        int err = errno;
        if (err != EWOULDBLOCK) {
            ::close(fd);
            return DataFolderLock(-1, std::string("the lock file cannot be locked: ") + std::strerror(err));
        }
        // The holder wrote its process id into the file; a reader gets it when it is there.
        char buf[32] = {};
        ssize_t n = ::pread(fd, buf, sizeof buf - 1, 0);
        ::close(fd);
        std::string holder = n > 0 ? std::string(buf, static_cast<size_t>(n)) : std::string();
        while (!holder.empty() && (holder.back() == '\n' || holder.back() == ' ')) holder.pop_back();
        // Anything but digits is dropped from the message, which then names no process.
        if (holder.find_first_not_of("0123456789") != std::string::npos) holder.clear();
        return Error{"FolderInUse", "the data folder " + folder + " is in use by another running game" +
                                        (holder.empty() ? "" : " (process " + holder + ")") +
                                        "; quit that one, or give this one a folder of its own with --data-dir"};
    }
    // For the message above; a folder too full to take these few bytes still works.
    std::string pid = std::to_string(::getpid()) + "\n";
    // Done only after the lock is won, so a losing process never erases the holder's id. Emptying
    // the file first matters when the new id is shorter: "99" written over "12345" would leave old
    // digits behind.
    if (::ftruncate(fd, 0) == 0) {
        ssize_t written = ::pwrite(fd, pid.data(), pid.size(), 0);
        (void)written;
    }
    return DataFolderLock(fd, "");
}

DataFolderLock::DataFolderLock(DataFolderLock&& other) noexcept
    : fd_(std::exchange(other.fd_, -1)), reason_(std::move(other.reason_)) {}

DataFolderLock& DataFolderLock::operator=(DataFolderLock&& other) noexcept {
    if (this != &other) {
        // Closing releases the lock this object held before it takes over the other's. The
        // moved-from object is left with -1, so its destructor does not close the transferred
        // descriptor.
        if (fd_ >= 0) ::close(fd_);
        fd_ = std::exchange(other.fd_, -1);
        reason_ = std::move(other.reason_);
    }
    return *this;
}

DataFolderLock::~DataFolderLock() {
    // Closing the descriptor releases the lock; the file itself stays in the folder for the next
    // run.
    if (fd_ >= 0) ::close(fd_);
}

}  // namespace mf
