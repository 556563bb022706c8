#include "platform/render/gl/DriverPin.hpp"

#if defined(__SANITIZE_ADDRESS__)
#define MF_LEAK_CHECKED 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define MF_LEAK_CHECKED 1
#endif
#endif

#ifdef MF_LEAK_CHECKED
#include <dlfcn.h>
#include <link.h>
#endif

namespace mf::gl {

void PinLoadedLibrariesForLeakCheck() {
#ifdef MF_LEAK_CHECKED
    dl_iterate_phdr(
        [](dl_phdr_info* info, size_t, void*) -> int {
            // Only a library already loaded is pinned (RTLD_NOLOAD); nothing new is loaded.
            if (info->dlpi_name && *info->dlpi_name) dlopen(info->dlpi_name, RTLD_NOW | RTLD_NOLOAD | RTLD_NODELETE);
            return 0;
        },
        nullptr);
#endif
}

}  // namespace mf::gl
