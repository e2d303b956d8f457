# zarn_editor_core: what the world editor reads and sends (the game's blocks, the module tree, the
# property groups, the world files, the script lines) and its end of the editor link. It needs Qt
# Core only, so that the fuzz build, which leaves the editor's windows out, builds it too.
add_library(zarn_editor_core STATIC
  ${CMAKE_SOURCE_DIR}/editor/src/link/GameBlockReader.cpp
  ${CMAKE_SOURCE_DIR}/editor/src/link/GameLink.cpp
  ${CMAKE_SOURCE_DIR}/editor/src/model/ConsoleLine.cpp
  ${CMAKE_SOURCE_DIR}/editor/src/model/EditorCommands.cpp
  ${CMAKE_SOURCE_DIR}/editor/src/model/EntityProperties.cpp
  ${CMAKE_SOURCE_DIR}/editor/src/model/ModuleTree.cpp
  ${CMAKE_SOURCE_DIR}/editor/src/model/WorldChanges.cpp
  ${CMAKE_SOURCE_DIR}/editor/src/model/WorldList.cpp
  ${CMAKE_SOURCE_DIR}/source/platform/editorlink/EditorProtocol.cpp
  ${CMAKE_SOURCE_DIR}/source/platform/editorlink/LocalSocket.cpp)
target_include_directories(zarn_editor_core PUBLIC ${CMAKE_SOURCE_DIR}/editor/src ${CMAKE_SOURCE_DIR}/source)
target_link_libraries(zarn_editor_core PUBLIC Qt6::Core)
set_target_properties(zarn_editor_core PROPERTIES AUTOMOC ON)
