list(APPEND GAME_SOURCES
  ${CMAKE_CURRENT_LIST_DIR}/_ads_manager.cpp
  ${CMAKE_CURRENT_LIST_DIR}/_ads_manager_dispatch.cpp
  ${CMAKE_CURRENT_LIST_DIR}/ad_ids.cpp
  ${CMAKE_CURRENT_LIST_DIR}/interstitial_show.cpp
)
