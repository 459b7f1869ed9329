list(APPEND GAME_SOURCES
  levels/CityLevelCP.cpp
)
