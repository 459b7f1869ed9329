list(APPEND GAME_SOURCES
  ${CMAKE_CURRENT_LIST_DIR}/_ads_manager.cpp
  ${CMAKE_CURRENT_LIST_DIR}/_ads_manager_dispatch.cpp
  ${CMAKE_CURRENT_LIST_DIR}/DateTimeExtension.cpp
  ${CMAKE_CURRENT_LIST_DIR}/InHouse_Ads.cpp
  ${CMAKE_CURRENT_LIST_DIR}/ShareApp.cpp
  ${CMAKE_CURRENT_LIST_DIR}/ad_ids.cpp
  ${CMAKE_CURRENT_LIST_DIR}/interstitial_show.cpp
  ${CMAKE_CURRENT_LIST_DIR}/oneDayReward.cpp
)
