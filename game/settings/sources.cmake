list(APPEND GAME_SOURCES
  ${CMAKE_CURRENT_LIST_DIR}/GameSettings.cpp
  ${CMAKE_CURRENT_LIST_DIR}/SettingsApplier.cpp
  ${CMAKE_CURRENT_LIST_DIR}/SettingsPanel.cpp
  ${CMAKE_CURRENT_LIST_DIR}/graphics_quality.cpp
  ${CMAKE_CURRENT_LIST_DIR}/remap.cpp
  ${CMAKE_CURRENT_LIST_DIR}/reset_progress.cpp
  ${CMAKE_CURRENT_LIST_DIR}/settings_apply.cpp
)
