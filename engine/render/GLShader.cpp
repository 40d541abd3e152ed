/*
 * Builds GL programs in two steps: compile each shader, then link the pair. Failure travels as 0,
 * so a caller can pass both compile results on unchecked and test only the final program.
 */
#include "engine/render/GLShader.h"

#include <epoxy/gl.h>

#include "engine/core/Log.h"

namespace engine {

unsigned int CompileShader(unsigned int type, const char* source, const std::string& failure)
{
    GLuint shader = glCreateShader(type);
    glShaderSource(shader, 1, &source, nullptr);
    glCompileShader(shader);
    GLint ok = 0;
    glGetShaderiv(shader, GL_COMPILE_STATUS, &ok);
    if (!ok) {
        // A longer compiler log is cut to fit; GL ends the text with a null either way.
        char log[2048] = {};
        glGetShaderInfoLog(shader, sizeof log, nullptr, log);
        Log::Error(failure + log);
        glDeleteShader(shader);
        return 0;
    }
    return shader;
}

unsigned int LinkProgram(unsigned int vertexShader, unsigned int fragmentShader, const std::string& failure)
{
    GLuint program = 0;
    if (vertexShader && fragmentShader) {
        program = glCreateProgram();
        glAttachShader(program, vertexShader);
        glAttachShader(program, fragmentShader);
        glLinkProgram(program);
        GLint ok = 0;
        glGetProgramiv(program, GL_LINK_STATUS, &ok);
        if (!ok) {
            char log[2048] = {};
            glGetProgramInfoLog(program, sizeof log, nullptr, log);
            Log::Error(failure + log);
            glDeleteProgram(program);
            program = 0;
        }
    }
    // Runs on success and failure alike, so a shader whose partner failed to compile is not
    // leaked. GL frees an attached shader only once its program goes.
    if (vertexShader)
        glDeleteShader(vertexShader);
    if (fragmentShader)
        glDeleteShader(fragmentShader);
    return program;
}

} // namespace engine
