# Fills the program folder from the source tree. Only missing or changed
# files are copied (file(COPY) compares time stamps).
file(MAKE_DIRECTORY ${PROGRAM_DIR}/resource ${PROGRAM_DIR}/help)
file(GLOB world_files ${SOURCE_DIR}/resources/world/*.kzd)
if(world_files)
  file(COPY ${world_files} DESTINATION ${PROGRAM_DIR}/resource)
endif()
file(GLOB help_files ${SOURCE_DIR}/help/*)
if(help_files)
  file(COPY ${help_files} DESTINATION ${PROGRAM_DIR}/help)
endif()
