#pragma once
// Full paths of files in the application's persistent-data folder, which the storage module of
// the running engine owns (tests give each engine a folder of its own).
#include <string>

namespace mf {
class Storage;
}

namespace Orbel {

class SaveDataPathUtil {
public:
    static std::string GetFolderPath(const mf::Storage& storage);
    // The folder joined with `relativePath` by the platform's rules; an absolute path stays as it is.
    static std::string MakeFullPath(const mf::Storage& storage, const std::string& relativePath);
};

}  // namespace Orbel
