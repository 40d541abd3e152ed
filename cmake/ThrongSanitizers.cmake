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
