# Copies data/Data into run/Data at every build, then runs each asset generator of tools/ (a program
# whose source file name begins with "generate_") as "<generator> <run/Data>", which writes the binary
# assets (textures, fonts, JPEG, Ogg Vorbis) deterministically from code.
set(ZARN_RUN_DIR ${CMAKE_BINARY_DIR}/run)
set(ZARN_GENERATE_COMMANDS "")
set(ZARN_GENERATORS "")
foreach(tool_source ${ZARN_TOOL_SOURCES})
  get_filename_component(tool_name ${tool_source} NAME_WE)
  if(tool_name MATCHES "^generate_")
    list(APPEND ZARN_GENERATORS ${tool_name})
    list(APPEND ZARN_GENERATE_COMMANDS COMMAND $<TARGET_FILE:${tool_name}> ${ZARN_RUN_DIR}/Data)
  endif()
endforeach()
add_custom_target(sample_data ALL
  COMMAND ${CMAKE_COMMAND} -E make_directory ${ZARN_RUN_DIR}/Data
  COMMAND ${CMAKE_COMMAND} -E copy_directory ${CMAKE_SOURCE_DIR}/data/Data ${ZARN_RUN_DIR}/Data
  ${ZARN_GENERATE_COMMANDS}
  COMMENT "Preparing the data folder run/Data"
  VERBATIM)
if(ZARN_GENERATORS)
  add_dependencies(sample_data ${ZARN_GENERATORS})
endif()
add_dependencies(moltara sample_data)
