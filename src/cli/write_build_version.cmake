# Run at every build (cmake -P): writes the version header from the project's version and the
# clone's current commit. configure_file leaves the header untouched when its text is the same, so
# only a new commit makes the version's one source file build again.
# Takes -DSOURCE_DIR, -DTEMPLATE, -DOUTPUT, -DQMK_VERSION.
set(QMK_COMMIT "")
find_package(Git QUIET)
if(GIT_FOUND AND EXISTS ${SOURCE_DIR}/.git)
  execute_process(COMMAND ${GIT_EXECUTABLE} rev-parse --short HEAD
                  WORKING_DIRECTORY ${SOURCE_DIR}
                  OUTPUT_VARIABLE QMK_COMMIT OUTPUT_STRIP_TRAILING_WHITESPACE ERROR_QUIET)
endif()
configure_file(${TEMPLATE} ${OUTPUT} @ONLY)
