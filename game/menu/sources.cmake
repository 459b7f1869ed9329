list(APPEND GAME_SOURCES
  ${CMAKE_CURRENT_LIST_DIR}/Inro.cpp
  ${CMAKE_CURRENT_LIST_DIR}/MainMenu.cpp
  ${CMAKE_CURRENT_LIST_DIR}/MainMenu_garage.cpp
  ${CMAKE_CURRENT_LIST_DIR}/MainMenu_levels.cpp
  ${CMAKE_CURRENT_LIST_DIR}/_loading_screen.cpp
  ${CMAKE_CURRENT_LIST_DIR}/introLoader.cpp
  ${CMAKE_CURRENT_LIST_DIR}/level_grid_text.cpp
)
