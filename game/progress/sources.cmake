list(APPEND GAME_SOURCES
  ${CMAKE_CURRENT_LIST_DIR}/SaveData.cpp
  ${CMAKE_CURRENT_LIST_DIR}/pref_keys.cpp
  ${CMAKE_CURRENT_LIST_DIR}/save_notice.cpp
)
