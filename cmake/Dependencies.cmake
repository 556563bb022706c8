# Debian packages only; scripts/install-deps.sh installs them.
find_package(PkgConfig REQUIRED)
find_package(Threads REQUIRED)
find_package(nlohmann_json 3.11 REQUIRED)
find_package(SDL2 REQUIRED)
find_package(SQLite3 REQUIRED)
find_package(OpenGL REQUIRED COMPONENTS OpenGL EGL)
# Debian's Bullet CMake config is broken (relative include path); pkg-config is not.
pkg_check_modules(BULLET REQUIRED IMPORTED_TARGET bullet)
# libstb.so carries the compiled stb code: link it and define no *_IMPLEMENTATION.
pkg_check_modules(STB REQUIRED IMPORTED_TARGET stb)

set(MARROWFEN_PLATFORM_DEPS
  nlohmann_json::nlohmann_json SDL2::SDL2 SQLite::SQLite3 OpenGL::OpenGL OpenGL::EGL
  PkgConfig::BULLET PkgConfig::STB Threads::Threads)
