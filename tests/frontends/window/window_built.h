// The window frontend is compiled only when CMake finds SDL2.
#pragma once

#ifdef SUITE_HAVE_SDL2
#define WINDOW_FRONTEND_BUILT 1
#else
#define WINDOW_FRONTEND_BUILT 0
#endif
