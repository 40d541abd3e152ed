# Sanitizers apply to the whole build so that every library and test agrees on the runtime.
if(THRONG_SANITIZE AND THRONG_TSAN)
  message(FATAL_ERROR "THRONG_SANITIZE and THRONG_TSAN cannot be combined")
endif()
# float-cast-overflow is not part of "undefined": a double too large for the int it is cast to is asked for apart.
if(THRONG_SANITIZE)
  add_compile_options(-fsanitize=address,undefined,float-cast-overflow -fno-omit-frame-pointer
                      -fno-sanitize-recover=undefined,float-cast-overflow)
  add_link_options(-fsanitize=address,undefined,float-cast-overflow)
endif()
if(THRONG_TSAN)
  add_compile_options(-fsanitize=thread -fno-omit-frame-pointer)
  add_link_options(-fsanitize=thread)
endif()

# The suite links a dozen large test programs; full debug info made each about 200 MB and filled small CI disks.
# Line tables (-g1) are all a sanitizer report needs to name file and line, and -gz compresses them.
# -pipe keeps the compiler's intermediate files out of /tmp. Turn THRONG_LEAN_DEBUG off to debug with locals.
option(THRONG_LEAN_DEBUG "Line tables only, compressed, for sanitizer builds" ON)
if(THRONG_LEAN_DEBUG AND (THRONG_SANITIZE OR THRONG_TSAN))
  string(REPLACE "-g" "-g1" CMAKE_CXX_FLAGS_RELWITHDEBINFO "${CMAKE_CXX_FLAGS_RELWITHDEBINFO}")
  string(REPLACE "-g" "-g1" CMAKE_C_FLAGS_RELWITHDEBINFO "${CMAKE_C_FLAGS_RELWITHDEBINFO}")
  add_compile_options(-gz)
  add_link_options(-gz)
endif()
add_compile_options(-pipe)
