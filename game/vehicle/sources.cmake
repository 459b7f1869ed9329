list(APPEND GAME_SOURCES
  vehicle/VehicleBody.cpp
  vehicle/VehicleBody_triggers.cpp
  vehicle/damage_rules.cpp
)
