list(APPEND GAME_SOURCES
  vehicle/HitFeedback.cpp
  vehicle/HitSparks.cpp
  vehicle/SkidMarks.cpp
  vehicle/VehicleBody.cpp
  vehicle/VehicleBody_triggers.cpp
  vehicle/damage_rules.cpp
)
