list(APPEND GAME_SOURCES
  levels/CityLevelCP.cpp
  levels/race_route.cpp
)
