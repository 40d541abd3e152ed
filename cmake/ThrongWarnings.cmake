# Every target of ours links throng_warnings: one place for the warning set.
add_library(throng_warnings INTERFACE)
target_compile_options(throng_warnings INTERFACE -Wall -Wextra -Wpedantic -Wshadow)
if(THRONG_WERROR)
  target_compile_options(throng_warnings INTERFACE -Werror)
endif()
