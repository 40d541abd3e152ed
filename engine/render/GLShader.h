#pragma once
// Compiling and linking the renderers' GLSL programs. GL thread, with the renderer's context current. The GL
// names are plain unsigned ints here (GLuint, GLenum) so that including this pulls in no GL header.

#include <string>

namespace engine {

/// A compiled shader of the GL type given (GL_VERTEX_SHADER, GL_FRAGMENT_SHADER), or 0 when it does not
/// compile: then one error line, failure followed by the compiler's log.
unsigned int CompileShader(unsigned int type, const char* source, const std::string& failure);
/// A program of the two shaders, which it deletes (attached, they live as long as the program); 0 when either
/// is 0, or when they do not link: then one error line, failure followed by the linker's log.
unsigned int LinkProgram(unsigned int vertexShader, unsigned int fragmentShader, const std::string& failure);

} // namespace engine
