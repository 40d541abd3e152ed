find_package(PkgConfig REQUIRED)
find_package(SDL2 CONFIG REQUIRED)
find_package(box2d CONFIG REQUIRED)
find_package(nlohmann_json CONFIG REQUIRED)
find_package(Freetype REQUIRED)
find_package(CURL REQUIRED)
find_package(Threads REQUIRED)
find_package(GTest CONFIG REQUIRED)
# Models (skins) are glTF 2.0; Debian ships tinygltf as a shared library.
find_package(TinyGLTF CONFIG REQUIRED)
include(GoogleTest)
pkg_check_modules(EPOXY REQUIRED IMPORTED_TARGET epoxy)
pkg_check_modules(SDL2_MIXER REQUIRED IMPORTED_TARGET SDL2_mixer)
# UI art: SVG rasterised with librsvg (and cairo, which it brings) by engine/ui only.
pkg_check_modules(RSVG REQUIRED IMPORTED_TARGET librsvg-2.0)

# Debian's recastnavigation ships neither a CMake config nor a pkg-config file.
find_path(RECAST_INCLUDE_DIR recastnavigation/Recast.h REQUIRED)
foreach(lib Recast Detour DetourCrowd DetourTileCache)
  find_library(RECAST_${lib}_LIBRARY ${lib} REQUIRED)
endforeach()
add_library(recast::recast INTERFACE IMPORTED)
target_include_directories(recast::recast INTERFACE "${RECAST_INCLUDE_DIR}/recastnavigation")
target_link_libraries(recast::recast INTERFACE ${RECAST_Recast_LIBRARY} ${RECAST_Detour_LIBRARY}
                                               ${RECAST_DetourCrowd_LIBRARY} ${RECAST_DetourTileCache_LIBRARY})
