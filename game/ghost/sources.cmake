list(APPEND GAME_SOURCES
  ${CMAKE_CURRENT_LIST_DIR}/GhostPlayer.cpp
  ${CMAKE_CURRENT_LIST_DIR}/GhostRecorder.cpp
  ${CMAKE_CURRENT_LIST_DIR}/ghost_run.cpp
)
