list(APPEND GAME_SOURCES
  garage/Customs.cpp
  garage/CustomsAppliedToCar.cpp
  garage/PriceLook.cpp
)
