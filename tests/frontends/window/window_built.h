// The window frontend is compiled only when CMake finds SDL2, whose headers then are there.
#pragma once

#if __has_include(<SDL2/SDL.h>)
#define WINDOW_FRONTEND_BUILT 1
#else
#define WINDOW_FRONTEND_BUILT 0
#endif
