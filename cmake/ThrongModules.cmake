# throng_module(<target> DIR <dir> [DEPS ...]): a static library made of every .cpp under <dir>.
# Modules glob their sources so that adding a file never means editing a shared list.
function(throng_module target)
  cmake_parse_arguments(M "" "DIR" "DEPS;PRIVATE_DEPS" ${ARGN})
  file(GLOB_RECURSE srcs CONFIGURE_DEPENDS "${M_DIR}/*.cpp")
  if(srcs)
    add_library(${target} STATIC ${srcs})
    target_include_directories(${target} PUBLIC "${PROJECT_SOURCE_DIR}")
    target_link_libraries(${target} PUBLIC ${M_DEPS} PRIVATE throng_warnings ${M_PRIVATE_DEPS})
  else()
    add_library(${target} INTERFACE)
    target_include_directories(${target} INTERFACE "${PROJECT_SOURCE_DIR}")
    target_link_libraries(${target} INTERFACE ${M_DEPS})
  endif()
endfunction()

# throng_test(<target> DIR <dir> DEPS ... [LABELS ...]): one GoogleTest executable per module folder.
function(throng_test target)
  cmake_parse_arguments(T "" "DIR" "DEPS;LABELS" ${ARGN})
  file(GLOB_RECURSE srcs CONFIGURE_DEPENDS "${T_DIR}/*.cpp")
  if(NOT srcs)
    return()
  endif()
  add_executable(${target} ${srcs})
  if(THRONG_SANITIZE)
    target_sources(${target} PRIVATE "${PROJECT_SOURCE_DIR}/tests/SanitizerDefaults.cpp")
  endif()
  target_link_libraries(${target} PRIVATE ${T_DEPS} GTest::gmock GTest::gtest_main throng_warnings)
  target_compile_definitions(${target} PRIVATE THRONG_ASSETS_DIR="${THRONG_ASSETS_DIR}"
                                               THRONG_FIXTURES_DIR="${PROJECT_SOURCE_DIR}/tests/fixtures")
  # One value per property: gtest_discover_tests splits a list value into separate arguments, which shifts every
  # later property (the "threads" label was lost, and with it every test of the ThreadSanitizer pass).
  set(props ENVIRONMENT "SDL_VIDEODRIVER=offscreen" ENVIRONMENT_MODIFICATION "SDL_AUDIODRIVER=set:dummy")
  if(T_LABELS)
    list(APPEND props LABELS "${T_LABELS}")
  endif()
  gtest_discover_tests(${target} DISCOVERY_MODE PRE_TEST PROPERTIES ${props})
endfunction()
