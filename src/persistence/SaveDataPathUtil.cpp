/*
 * Forwards both path requests to the storage it is handed, so no folder is remembered here between
 * calls.
 */
#include "persistence/SaveDataPathUtil.hpp"

#include "platform/storage/Storage.hpp"

namespace Orbel {

std::string SaveDataPathUtil::GetFolderPath(const mf::Storage& storage) { return storage.dataPath(); }

std::string SaveDataPathUtil::MakeFullPath(const mf::Storage& storage, const std::string& relativePath) {
    return storage.MakeFullPath(relativePath);
}

}  // namespace Orbel
