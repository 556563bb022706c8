/*
 * Wraps POSIX calls and std::filesystem so that a failed operation comes back as an Error value.
 * FromErrno is the common translator: operations hand it an errno and the caller's path, and
 * callers can branch on the typeName it picks. Both whole-file writers send their bytes through
 * WriteFd and close the descriptor themselves. Apart from one random generator per thread, nothing
 * is remembered between calls.
 */
#include "platform/storage/FileSystem.hpp"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <random>
#include <vector>

namespace mf {
namespace fs = std::filesystem;

Error FileSystem::FromErrno(int err, const std::string& path) {
    switch (err) {
        case ENOENT: {
            // ENOENT covers a missing file and a missing folder, so the parent is looked up to
            // tell them apart: for "saves/a.json" the kind is DirectoryNotFoundException without
            // "saves" and FileNotFoundException with it. A bare name has no parent and counts as a
            // missing file.
            fs::path parent = fs::path(path).parent_path();
            std::error_code ec;
            if (!parent.empty() && !fs::is_directory(parent, ec))
                return {"DirectoryNotFoundException", "Could not find a part of the path '" + path + "'."};
            return {"FileNotFoundException", "Could not find file '" + path + "'."};
        }
        case ENOTDIR:
            return {"DirectoryNotFoundException", "Could not find a part of the path '" + path + "'."};
        case EACCES:
        case EPERM:
        case EROFS:
            return {"UnauthorizedAccessException", "Access to the path '" + path + "' is denied."};
        case EISDIR:
            return {"UnauthorizedAccessException", "Access to the path '" + path + "' is denied."};
        default:
            return {"IOException", std::string(std::strerror(err)) + " : '" + path + "'"};
    }
}

Result<std::string> FileSystem::ReadAllBytes(const std::string& path) {
    int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return FromErrno(errno, path);
    struct stat st {};
    // A read-only open of a folder succeeds, so folders are turned away here, before the first
    // read.
    if (::fstat(fd, &st) == 0 && S_ISDIR(st.st_mode)) {
        ::close(fd);
        return FromErrno(EISDIR, path);
    }
    std::string data;
    // The size is only a hint for the buffer. The loop runs until read returns 0, so a file that
    // grows or reports size 0 is still read to its end.
    if (st.st_size > 0) data.reserve(static_cast<size_t>(st.st_size));
    char buf[65536];
    for (;;) {
        ssize_t n = ::read(fd, buf, sizeof buf);
        if (n < 0) {
            if (errno == EINTR) continue;
            // close may overwrite errno, so the read's error is saved first.
            int e = errno;
            ::close(fd);
            return FromErrno(e, path);
        }
        if (n == 0) break;
        data.append(buf, static_cast<size_t>(n));
    }
    ::close(fd);
    return data;
}

// Leaves fd open on success and on failure, for the caller to close; path only serves the error
// text.
static std::optional<Error> WriteFd(int fd, const std::string& data, const std::string& path) {
    size_t done = 0;
    while (done < data.size()) {
        ssize_t n = ::write(fd, data.data() + done, data.size() - done);
        if (n < 0) {
            if (errno == EINTR) continue;
            return FileSystem::FromErrno(errno, path);
        }
        // write may take fewer bytes than asked: if 4 of 10 go out, the next call starts at offset
        // 4 with 6 left.
        done += static_cast<size_t>(n);
    }
    return std::nullopt;
}

std::optional<Error> FileSystem::WriteAllBytes(const std::string& path, const std::string& data) {
    int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd < 0) return FromErrno(errno, path);
    auto err = WriteFd(fd, data, path);
    // Some file systems report a failed write only at close, so its result counts too, but an
    // earlier error is kept as the cause.
    if (::close(fd) != 0 && !err) err = FromErrno(errno, path);
    return err;
}

std::optional<Error> FileSystem::WriteAllBytesAtomic(const std::string& path, const std::string& data) {
    fs::path target(path);
    fs::path folder = target.parent_path();
    if (folder.empty()) folder = ".";
    std::error_code ec;
    if (!fs::is_directory(folder, ec)) return FromErrno(ENOTDIR, path);
    static thread_local std::mt19937_64 rng{std::random_device{}()};
    // The temporary file sits beside the target because rename cannot cross file systems. For
    // prefs.json the name looks like .prefs.json.tmp4821, the shape RemoveStaleTemporaries in
    // Storage.cpp matches, so the two must change together.
    std::string tmp = (folder / ("." + target.filename().string() + ".tmp" + std::to_string(rng() % 1000000))).string();
    // O_EXCL makes a name already in use fail here instead of truncating the file that has it.
    int fd = ::open(tmp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
    if (fd < 0) return FromErrno(errno, path);
    auto err = WriteFd(fd, data, path);
    // The bytes must reach the disk before the rename, or a power cut could leave the real name on
    // an incomplete file.
    if (!err && ::fsync(fd) != 0) err = FromErrno(errno, path);
    if (::close(fd) != 0 && !err) err = FromErrno(errno, path);
    if (!err && ::rename(tmp.c_str(), path.c_str()) != 0) err = FromErrno(errno, path);
    if (err) {
        ::unlink(tmp.c_str());
        return err;
    }
    // The new file is already in place by now, so a folder that cannot be opened does not turn the
    // write into a failure.
    int dfd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dfd >= 0) {
        ::fsync(dfd);
        ::close(dfd);
    }
    return std::nullopt;
}

std::optional<Error> FileSystem::Delete(const std::string& path) {
    // Deleting a file that is not there is not a failure; a missing folder is.
    if (::unlink(path.c_str()) != 0) {
        if (errno == ENOENT) {
            Error e = FromErrno(ENOENT, path);
            if (e.typeName == "DirectoryNotFoundException") return e;
            return std::nullopt;
        }
        return FromErrno(errno, path);
    }
    return std::nullopt;
}

std::optional<Error> FileSystem::Move(const std::string& from, const std::string& to) {
    if (::rename(from.c_str(), to.c_str()) != 0) return FromErrno(errno, from);
    return std::nullopt;
}

// Renames without ever replacing what is at `to` (EEXIST then).
static int RenameNoReplace(const std::string& from, const std::string& to) {
#if defined(__linux__) && defined(RENAME_NOREPLACE)
    // Only EINVAL and ENOSYS, which mean the flag or the call is not supported, go on to the link
    // fallback. Other errors, EEXIST among them, are left in errno for KeepAside to read.
    if (::renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), RENAME_NOREPLACE) == 0) return 0;
    if (errno != EINVAL && errno != ENOSYS) return -1;
#endif
    // A file system without the flag: a second link fails on an existing name the same way.
    if (::link(from.c_str(), to.c_str()) != 0) return -1;
    ::unlink(from.c_str());
    return 0;
}

Result<std::string> FileSystem::KeepAside(const std::string& path, const std::string& suffix, int keep) {
    fs::path target(path);
    fs::path folder = target.parent_path().empty() ? fs::path(".") : target.parent_path();
    const std::string prefix = target.filename().string() + suffix + ".";
    std::vector<unsigned long> numbers;
    std::error_code ec;
    for (const auto& entry : fs::directory_iterator(folder, ec)) {
        std::string name = entry.path().filename().string();
        // At most nine digits are accepted, so the number fits an unsigned long and stoul cannot
        // overflow. The bare prefix with no digits is skipped as well.
        if (!name.starts_with(prefix) || name.size() == prefix.size() || name.size() > prefix.size() + 9) continue;
        if (name.find_first_not_of("0123456789", prefix.size()) != std::string::npos) continue;
        numbers.push_back(std::stoul(name.substr(prefix.size())));
    }
    // Directory order is unspecified. Sorting puts the highest number last, for the next name, and
    // the lowest first, for the removal below.
    std::sort(numbers.begin(), numbers.end());
    unsigned long next = numbers.empty() ? 1 : numbers.back() + 1;
    std::string kept;
    // The listing may be out of date by now, so a name taken in the meantime just moves on to the
    // next number. With copies 3 and 7 present the first try is 8.
    for (;; ++next) {
        kept = path + suffix + "." + std::to_string(next);
        if (RenameNoReplace(path, kept) == 0) break;
        if (errno != EEXIST) return FromErrno(errno, path);
    }
    numbers.push_back(next);
    // With keep 5 and copies 1 to 6, only number 1 goes: 6 - 0 is above 5, 6 - 1 is not. A keep of
    // 0 or less removes nothing.
    for (size_t i = 0; keep > 0 && numbers.size() - i > static_cast<size_t>(keep); ++i)
        ::unlink((path + suffix + "." + std::to_string(numbers[i])).c_str());
    return kept;
}

// Follows symbolic links, and answers false for a folder or when the check itself fails.
bool FileSystem::Exists(const std::string& path) {
    std::error_code ec;
    return fs::is_regular_file(path, ec);
}

bool FileSystem::IsSymbolicLink(const std::string& path) {
    struct stat st {};
    return ::lstat(path.c_str(), &st) == 0 && S_ISLNK(st.st_mode);
}

std::optional<Error> FileSystem::CreateDirectories(const std::string& path) {
    std::error_code ec;
    fs::create_directories(path, ec);
    if (ec) return FromErrno(ec.value(), path);
    return std::nullopt;
}

// "data" and "data/" both give "data/prefs.json" for "prefs.json"; an empty part yields the other
// one unchanged.
std::string FileSystem::Combine(const std::string& folder, const std::string& relative) {
    if (relative.empty()) return folder;
    if (folder.empty() || relative.front() == '/') return relative;
    if (folder.back() == '/') return folder + relative;
    return folder + "/" + relative;
}

}  // namespace mf
