#pragma once

// The OpenGL declarations. Call nothing before GLContext::LoadEntryPoints has succeeded.
#define GLEW_NO_GLU
#include <GL/glew.h>
