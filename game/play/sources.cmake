list(APPEND GAME_SOURCES
  play/CountDown.cpp
  play/GameManager.cpp
  play/GameManager_commands.cpp
  play/GameManager_lighting.cpp
  play/GameManager_outcome.cpp
  play/ResultCamera.cpp
  play/gyro.cpp
  play/hud_keys.cpp
  play/level_payout.cpp
  play/number_text.cpp
  play/rotation_math.cpp
  play/tutorial.cpp
)
