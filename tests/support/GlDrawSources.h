// Where the current GL context draws its vertices and indices from. The GL device must hand GL buffer
// objects only, never the game's memory: a driver that works behind a thread of its own reads client
// arrays after the draw call returned, and has been seen to write past them into the game's heap.
#pragma once

#include "platform/gfx/GlHeaders.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>

// An enabled array must come from a bound buffer object, starting inside it.
inline void CheckGlArraySource(const char* name, GLenum array, GLenum bindingQuery, GLenum pointerQuery,
                               std::string* faults, int* enabled)
{
    if (!glIsEnabled(array))
        return;
    ++*enabled;
    GLint buffer = 0;
    glGetIntegerv(bindingQuery, &buffer);
    void* pointer = nullptr;
    glGetPointerv(pointerQuery, &pointer);
    if (buffer == 0) {
        *faults += std::string(name) + " array reads client memory; ";
        return;
    }
    GLint previous = 0;
    glGetIntegerv(GL_ARRAY_BUFFER_BINDING, &previous);
    glBindBuffer(GL_ARRAY_BUFFER, GLuint(buffer));
    GLint size = 0;
    glGetBufferParameteriv(GL_ARRAY_BUFFER, GL_BUFFER_SIZE, &size);
    glBindBuffer(GL_ARRAY_BUFFER, GLuint(previous));
    if (reinterpret_cast<uintptr_t>(pointer) >= uintptr_t(size))
        *faults += std::string(name) + " array starts beyond its buffer; ";
}

// The state the last draw left: every enabled vertex array (at least the positions) and the indices
// come from buffer objects.
inline testing::AssertionResult DrawsFromBufferObjects()
{
    std::string faults;
    int enabled = 0;
    CheckGlArraySource("position", GL_VERTEX_ARRAY, GL_VERTEX_ARRAY_BUFFER_BINDING, GL_VERTEX_ARRAY_POINTER,
                       &faults, &enabled);
    CheckGlArraySource("normal", GL_NORMAL_ARRAY, GL_NORMAL_ARRAY_BUFFER_BINDING, GL_NORMAL_ARRAY_POINTER,
                       &faults, &enabled);
    CheckGlArraySource("colour", GL_COLOR_ARRAY, GL_COLOR_ARRAY_BUFFER_BINDING, GL_COLOR_ARRAY_POINTER,
                       &faults, &enabled);
    GLint clientUnit = GL_TEXTURE0;
    glGetIntegerv(GL_CLIENT_ACTIVE_TEXTURE, &clientUnit);
    GLint units = 0;
    glGetIntegerv(GL_MAX_TEXTURE_COORDS, &units);
    for (GLint unit = 0; unit < units; ++unit) {
        glClientActiveTexture(GLenum(GL_TEXTURE0 + unit));
        const std::string name = "texture coordinate " + std::to_string(unit);
        CheckGlArraySource(name.c_str(), GL_TEXTURE_COORD_ARRAY, GL_TEXTURE_COORD_ARRAY_BUFFER_BINDING,
                           GL_TEXTURE_COORD_ARRAY_POINTER, &faults, &enabled);
    }
    glClientActiveTexture(GLenum(clientUnit));
    GLint indexBuffer = 0;
    glGetIntegerv(GL_ELEMENT_ARRAY_BUFFER_BINDING, &indexBuffer);
    if (indexBuffer == 0)
        faults += "indices come from client memory; ";
    if (!glIsEnabled(GL_VERTEX_ARRAY))
        faults += "no position array is enabled; ";
    if (!faults.empty())
        return testing::AssertionFailure() << faults << "(" << enabled << " arrays enabled)";
    return testing::AssertionSuccess() << enabled << " arrays, all from buffer objects";
}
