# The programs for the browser (Emscripten): the machine and the programs as in every build,
# with the web frontend alone; no libpng, SDL or threads. Each program is a page of the site
# in ${SUITE_SITE_DIR}, with the demonstration folder packed into its file system.
set(SUITE_SITE_DIR ${PROJECT_BINARY_DIR}/site CACHE PATH "Folder of the web site")

list(FILTER SUITE_SOURCES EXCLUDE REGEX
     "frontends/(window|terminal_|headless_|snapshot_|launcher)|platform/png_writer")
list(APPEND SUITE_SOURCES
     ${CMAKE_CURRENT_SOURCE_DIR}/frontends/window/screen_picture.cpp
     ${CMAKE_CURRENT_SOURCE_DIR}/frontends/web/browser_page.cpp
     ${CMAKE_CURRENT_SOURCE_DIR}/frontends/web/web_launch.cpp)

# A run-time stop is a C++ exception: catching it needs Emscripten's exception support.
add_compile_options(-fexceptions)
add_library(suite STATIC ${SUITE_SOURCES} ${SUITE_FONT_SOURCE})
target_include_directories(suite PUBLIC ${CMAKE_CURRENT_SOURCE_DIR})
target_compile_definitions(suite PUBLIC SUITE_VERSION="${PROJECT_VERSION}")

set(SUITE_WEB_DIR ${CMAKE_CURRENT_SOURCE_DIR}/frontends/web/site)
set(SUITE_WEB_LINK_OPTIONS
    -fexceptions
    # Waits and delays suspend the program and hand the browser its turn.
    -sASYNCIFY
    "-sASYNCIFY_IMPORTS=[__asyncjs__web_wait]"
    -sASYNCIFY_STACK_SIZE=65536
    -sALLOW_MEMORY_GROWTH=1
    -sENVIRONMENT=web
    "-sEXPORTED_FUNCTIONS=[_main,_malloc,_free]"
    "-sEXPORTED_RUNTIME_METHODS=[FS,stringToUTF8,lengthBytesUTF8]"
    "--preload-file=${PROJECT_SOURCE_DIR}/demo@/demo")

function(suite_web_program name source demonstration)
  add_executable(${name} ${source})
  target_link_libraries(${name} PRIVATE suite)
  target_link_options(${name} PRIVATE ${SUITE_WEB_LINK_OPTIONS})
  set_target_properties(${name} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${SUITE_SITE_DIR})
  set(PROGRAM ${name})
  set(DEMONSTRATION ${demonstration})
  configure_file(${SUITE_WEB_DIR}/program.html.in ${SUITE_SITE_DIR}/${name}.html @ONLY)
endfunction()

suite_web_program(kestrel apps/kestrel.cpp true)
foreach(variant a b c)
  suite_web_program(plover_${variant} apps/plover.cpp false)
  target_compile_definitions(plover_${variant} PRIVATE PLOVER_VARIANT='${variant}')
endforeach()
foreach(file index.html suite.css web_page.js)
  configure_file(${SUITE_WEB_DIR}/${file} ${SUITE_SITE_DIR}/${file} COPYONLY)
endforeach()
