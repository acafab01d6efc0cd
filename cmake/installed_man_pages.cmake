# Run at install time: the manual pages SUITE_MAN_PAGES as installed, in
# SUITE_MAN_INSTALLED_DIR, naming the demonstration folder under the prefix installed into
# (SUITE_DEMO_PATH is the one of the configure).
if(IS_ABSOLUTE "${SUITE_DEMO_INSTALL_DIR}")
  set(demo "${SUITE_DEMO_INSTALL_DIR}")
else()
  set(demo "${CMAKE_INSTALL_PREFIX}/${SUITE_DEMO_INSTALL_DIR}")
endif()
file(MAKE_DIRECTORY "${SUITE_MAN_INSTALLED_DIR}")
foreach(page ${SUITE_MAN_PAGES})
  get_filename_component(name "${page}" NAME)
  file(READ "${page}" text)
  string(REPLACE "${SUITE_DEMO_PATH}" "${demo}" text "${text}")
  file(WRITE "${SUITE_MAN_INSTALLED_DIR}/${name}" "${text}")
endforeach()
