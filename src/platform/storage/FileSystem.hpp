#pragma once
// Whole-file reads, writes and deletes. Failures are values naming their kind:
//   FileNotFoundException, DirectoryNotFoundException, UnauthorizedAccessException, IOException
// and never exceptions.
#include <optional>
#include <string>

#include "platform/core/Error.hpp"
#include "platform/core/Result.hpp"

namespace mf {

class FileSystem {
public:
    static Result<std::string> ReadAllBytes(const std::string& path);
    static Result<std::string> ReadAllText(const std::string& path) { return ReadAllBytes(path); }
    // Writes in place, creating or truncating the file. Its folder must exist.
    static std::optional<Error> WriteAllBytes(const std::string& path, const std::string& data);
    // Replaces the file as one step: the bytes go to a temporary file in the same folder, are
    // flushed to the disk, and the temporary file is renamed over the old one, then the folder
    // is flushed. A crash at any moment leaves either the old file or the new one.
    static std::optional<Error> WriteAllBytesAtomic(const std::string& path, const std::string& data);
    static std::optional<Error> Delete(const std::string& path);
    // Moves a file, replacing what is at the destination.
    static std::optional<Error> Move(const std::string& from, const std::string& to);
    // Moves a file that cannot be used aside, to "<path><suffix>.<n>" with n one past the highest
    // number already there, never replacing a file; then removes the oldest numbered copies so
    // that `keep` remain. The name the file now has, or the failure.
    static Result<std::string> KeepAside(const std::string& path, const std::string& suffix, int keep);
    static bool Exists(const std::string& path);
    // The name itself is a symbolic link (whatever it points to, or nothing).
    static bool IsSymbolicLink(const std::string& path);
    static std::optional<Error> CreateDirectories(const std::string& path);
    // Joins a folder and a relative path by the platform's rules; an absolute `relative` wins.
    static std::string Combine(const std::string& folder, const std::string& relative);

    // The failure that an errno value stands for, for `path`.
    static Error FromErrno(int err, const std::string& path);
};

}  // namespace mf
