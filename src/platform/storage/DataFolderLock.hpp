#pragma once
// One running game per data folder. A game starting on a folder removes the temporary files that
// interrupted saves left behind, and then saves over the files there; a second game on the same
// folder would remove the first one's write in flight and overwrite its progress. The lock is an
// exclusive flock on ".marrowfen.lock" in the folder, held until the process ends: the kernel
// lets go of it when the game exits or is killed, so a stale lock never blocks the next start.
#include <string>

#include "platform/core/Result.hpp"

namespace mf {

class DataFolderLock {
public:
    static constexpr const char* FILE_NAME = ".marrowfen.lock";

    // Takes the folder (created when missing) for this process. Fails with "FolderInUse" when
    // another process holds it. Where no lock file can be made (a read-only or full folder, where
    // no save can be written either) the game runs unlocked: the result is then a lock that
    // holds nothing, and `reason` says why.
    static Result<DataFolderLock> Acquire(const std::string& folder);

    DataFolderLock(DataFolderLock&& other) noexcept;
    DataFolderLock& operator=(DataFolderLock&& other) noexcept;
    DataFolderLock(const DataFolderLock&) = delete;
    DataFolderLock& operator=(const DataFolderLock&) = delete;
    ~DataFolderLock();

    bool held() const { return fd_ >= 0; }
    // Why the folder is not locked, for a lock that holds nothing.
    const std::string& reason() const { return reason_; }

private:
    DataFolderLock(int fd, std::string reason) : fd_(fd), reason_(std::move(reason)) {}

    int fd_ = -1;
    std::string reason_;
};

}  // namespace mf
