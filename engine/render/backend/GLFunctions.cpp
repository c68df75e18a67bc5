/*
 * Looks up each listed entry point by name and stops at the first one that comes back null.
 */
#include "engine/render/backend/GLFunctions.h"

#include <SDL2/SDL.h>

namespace engine {

bool GLFunctions::Load(const char*& missing)
{
// #name turns Viewport into "glViewport"; missing points at such a literal, so it outlives the
// call.
#define GAME_GL_LOAD(type, name)                                      \
    name = reinterpret_cast<type>(SDL_GL_GetProcAddress("gl" #name)); \
    if (!name) {                                                      \
        missing = "gl" #name;                                         \
        return false;                                                 \
    }
    GAME_GL_FUNCTIONS(GAME_GL_LOAD)
#undef GAME_GL_LOAD
    return true;
}

}  // namespace engine
