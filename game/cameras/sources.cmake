list(APPEND GAME_SOURCES
  cameras/_smooth_cam_follow.cpp
  cameras/garageOrbit.cpp
)
