# The browser build (emscripten). Its libraries come from Debian too: header-only ones from
# their Debian include folders, Bullet and SQLite compiled here for WebAssembly from the source
# packages that scripts/install-web-deps.sh unpacks into build-web-src/.
set(MARROWFEN_WEB_SOURCES ${CMAKE_SOURCE_DIR}/build-web-src CACHE PATH "Unpacked Debian source packages")
foreach(src bullet/src/btBulletDynamicsCommon.h sqlite3-amalg/sqlite3.c)
  if(NOT EXISTS ${MARROWFEN_WEB_SOURCES}/${src})
    message(FATAL_ERROR "${MARROWFEN_WEB_SOURCES}/${src} is missing: run scripts/install-web-deps.sh")
  endif()
endforeach()

# Exceptions as WebAssembly exceptions (the JSON reader reports bad files by throwing), and
# tail calls, which routines that resume one another need (as the native build's sibling calls).
add_compile_options(-fwasm-exceptions -mtail-call)
add_link_options(-fwasm-exceptions -mtail-call)
# This libc++ has coroutines only as <experimental/coroutine> (see StdCompat.hpp); the
# compiler's note that it will stop looking there says nothing about this code.
add_compile_options($<$<COMPILE_LANGUAGE:CXX>:-Wno-deprecated-experimental-coroutine>)

# Only the wanted Debian header folders: all of /usr/include would bring glibc's headers in.
set(MARROWFEN_WEB_INCLUDE ${CMAKE_BINARY_DIR}/debian-include)
file(MAKE_DIRECTORY ${MARROWFEN_WEB_INCLUDE})
foreach(dir nlohmann stb fast_float fmt)
  file(CREATE_LINK /usr/include/${dir} ${MARROWFEN_WEB_INCLUDE}/${dir} SYMBOLIC)
endforeach()
add_library(marrowfen_web_headers INTERFACE)
target_include_directories(marrowfen_web_headers SYSTEM INTERFACE ${MARROWFEN_WEB_INCLUDE} /usr/include/stb)

# stb's code, compiled once (natively it comes with Debian's libstb).
set(stb_impl ${CMAKE_BINARY_DIR}/stb_impl.c)
file(WRITE ${stb_impl}
  "#define STB_IMAGE_IMPLEMENTATION\n#include <stb_image.h>\n"
  "#define STB_IMAGE_WRITE_IMPLEMENTATION\n#include <stb_image_write.h>\n"
  "#define STB_TRUETYPE_IMPLEMENTATION\n#include <stb_truetype.h>\n"
  "#include <stb_vorbis.h>\n")
add_library(marrowfen_web_stb STATIC ${stb_impl})
target_link_libraries(marrowfen_web_stb PRIVATE marrowfen_web_headers)
target_compile_options(marrowfen_web_stb PRIVATE -w -O2)

# Bullet's rigid-body parts.
set(bullet ${MARROWFEN_WEB_SOURCES}/bullet/src)
file(GLOB_RECURSE bullet_sources ${bullet}/LinearMath/*.cpp ${bullet}/BulletCollision/*.cpp
     ${bullet}/BulletDynamics/*.cpp)
add_library(marrowfen_web_bullet STATIC ${bullet_sources})
target_include_directories(marrowfen_web_bullet SYSTEM PUBLIC ${bullet})
target_compile_options(marrowfen_web_bullet PRIVATE -w -O2)

# SQLite from the amalgamation made of its source package; one thread, no loadable extensions.
add_library(marrowfen_web_sqlite STATIC ${MARROWFEN_WEB_SOURCES}/sqlite3-amalg/sqlite3.c)
target_include_directories(marrowfen_web_sqlite SYSTEM PUBLIC ${MARROWFEN_WEB_SOURCES}/sqlite3-amalg)
target_compile_definitions(marrowfen_web_sqlite PRIVATE SQLITE_THREADSAFE=0 SQLITE_OMIT_LOAD_EXTENSION
                           SQLITE_OMIT_WAL SQLITE_DEFAULT_MEMSTATUS=0)
target_compile_options(marrowfen_web_sqlite PRIVATE -w -O2)

set(MARROWFEN_PLATFORM_DEPS marrowfen_web_headers marrowfen_web_stb marrowfen_web_bullet marrowfen_web_sqlite)

# Inside the page the resources sit at fixed paths of the packed file system.
set(MARROWFEN_ASSETS_AT /assets)
set(MARROWFEN_GENERATED_AT /generated)

# Both layers are linked whole (see Targets.cmake); wasm-ld takes the same flags as GNU ld.
if(NOT CMAKE_LINK_LIBRARY_USING_WHOLE_ARCHIVE_SUPPORTED)
  set(CMAKE_LINK_LIBRARY_USING_WHOLE_ARCHIVE "LINKER:--whole-archive" "<LINK_ITEM>" "LINKER:--no-whole-archive")
  set(CMAKE_LINK_LIBRARY_USING_WHOLE_ARCHIVE_SUPPORTED TRUE)
endif()

# The page: index.html (web/shell.html) loading marrowfen.js, .wasm and .data (the assets and
# the system files they name, at the same paths).
function(marrowfen_web_page target)
  set(system_files /usr/share/fonts/truetype/dejavu/DejaVuSans.ttf /usr/share/fonts/truetype/wqy/wqy-microhei.ttc
                   /usr/share/iso-codes/json/iso_3166-1.json)
  # SHELL: keeps each pair together (CMake folds repeated options otherwise).
  set(pack "SHELL:--preload-file ${CMAKE_SOURCE_DIR}/assets@/assets"
           "SHELL:--preload-file ${CMAKE_BINARY_DIR}/generated@/generated")
  foreach(f ${system_files})
    list(APPEND pack "SHELL:--preload-file ${f}@${f}")
  endforeach()
  set_target_properties(${target} PROPERTIES SUFFIX ".js")
  target_link_options(${target} PRIVATE
    -sMIN_WEBGL_VERSION=2 -sMAX_WEBGL_VERSION=2 -sALLOW_MEMORY_GROWTH=1 -sINITIAL_MEMORY=64MB
    -sENVIRONMENT=web -sEXIT_RUNTIME=0 -lidbfs.js
    -sEXPORTED_FUNCTIONS=_main,_malloc,_free -sEXPORTED_RUNTIME_METHODS=ccall,UTF8ToString,FS
    ${pack})
  set(page_files)
  # The page's icon is the game's gem.
  foreach(pair web/shell.html:index.html web/sw.js:sw.js assets/Sprites/Gem.png:icon.png)
    string(REPLACE ":" ";" pair ${pair})
    list(GET pair 0 from)
    list(GET pair 1 to)
    add_custom_command(OUTPUT ${CMAKE_BINARY_DIR}/${to}
      COMMAND ${CMAKE_COMMAND} -E copy ${CMAKE_SOURCE_DIR}/${from} ${CMAKE_BINARY_DIR}/${to}
      DEPENDS ${CMAKE_SOURCE_DIR}/${from} VERBATIM)
    list(APPEND page_files ${CMAKE_BINARY_DIR}/${to})
  endforeach()
  add_custom_target(${target}_page_files ALL DEPENDS ${page_files})
  add_dependencies(${target} ${target}_page_files)
endfunction()
