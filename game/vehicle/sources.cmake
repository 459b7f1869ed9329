list(APPEND GAME_SOURCES
  vehicle/HitFeedback.cpp
  vehicle/HitSmoke.cpp
  vehicle/body_dents.cpp
  vehicle/HitSparks.cpp
  vehicle/SkidMarks.cpp
  vehicle/VehicleBody.cpp
  vehicle/VehicleBody_triggers.cpp
  vehicle/damage_rules.cpp
)
