# Every target of ours links throng_warnings: one place for the warning set.
add_library(throng_warnings INTERFACE)
target_compile_options(throng_warnings INTERFACE -Wall -Wextra -Wpedantic -Wshadow)
if(THRONG_WERROR)
  target_compile_options(throng_warnings INTERFACE -Werror)
endif()
# GCC 12 reports -Wmaybe-uninitialized inside libstdc++ (std::function in std::regex) once sanitizers
# instrument an optimised build: a known false positive, kept as a warning but never an error.
if(THRONG_SANITIZE AND CMAKE_CXX_COMPILER_ID STREQUAL "GNU")
  target_compile_options(throng_warnings INTERFACE -Wno-error=maybe-uninitialized)
endif()
