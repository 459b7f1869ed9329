list(APPEND GAME_SOURCES
  ${CMAKE_CURRENT_LIST_DIR}/CornerIndicator.cpp
  ${CMAKE_CURRENT_LIST_DIR}/ParkingSensor.cpp
  ${CMAKE_CURRENT_LIST_DIR}/PlayerFeatures.cpp
  ${CMAKE_CURRENT_LIST_DIR}/rumble.cpp
)
