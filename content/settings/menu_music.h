#pragma once
// The menu's background music: a short seamless loop on the music bus, so the music volume setting
// has something to act on. data/audio/music.wav replaces it when present; otherwise a gentle
// four-chord loop is synthesised once (the AudioSystem keeps it).
namespace engine {
class SceneObject;
class AudioSource;
}  // namespace engine

namespace content {

// Adds a looping music source to `holder` and starts it; nullptr without an AudioSystem.
engine::AudioSource* start_menu_music(engine::SceneObject& holder);

}  // namespace content
