// OpenGL declarations for the GL back end: the 1.x/2.x entry points and the framebuffer objects, all
// exported by the system's libGL.
#pragma once

#ifndef GL_GLEXT_PROTOTYPES
#define GL_GLEXT_PROTOTYPES 1
#endif
#include <GL/gl.h>
#include <GL/glext.h>
