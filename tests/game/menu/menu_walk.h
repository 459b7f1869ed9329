#pragma once
// A walk through every menu panel by taps, from the main menu and back, that the layout and touch
// tests share: each step names what `tap` presses.
namespace menu_walk {

inline constexpr const char* kEveryPanel[] = {"HelpButton",
                                              "MessageOk",
                                              "PlayButton",
                                              "LevelSelect/BackButton",
                                              "GarageButton",
                                              "Next",
                                              "BuyButton",
                                              "LockOk",
                                              "Prev",
                                              "CustomizeButton",
                                              "SpoilerTab",
                                              "SensorTab",
                                              "ModificationPanel/BackButton",
                                              "GaragePanel/BackButton",
                                              "FreeCoinsButton",
                                              "FreeCoinsPanel/BackButton",
                                              "SettingsButton"};

}  // namespace menu_walk
