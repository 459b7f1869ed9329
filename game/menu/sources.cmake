list(APPEND GAME_SOURCES
  menu/Inro.cpp
  menu/_loading_screen.cpp
  menu/introLoader.cpp
)
