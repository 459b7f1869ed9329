#pragma once
// The mix. Every source plays on a bus, the kind of sound it is; a bus has its level in the mix
// (data), the player's volume, and how far it drops under a ducking sound. Hits and the race
// countdown duck: while one sounds the ducked buses (siren, music) step down, so it is heard through
// them, and they come back over duck_release_s once it has passed.
//
// A voice's gain is its own volume times its bus's gain:
//   bus_gain = volume * 10^((level_db + duck_db * ducking) / 20), ducking 0 (none) .. 1 (full).
#include <array>

namespace engine {

enum class AudioBus { effects = 0, music, engine, siren, ui };
inline constexpr int kAudioBusCount = 5;
inline constexpr const char* kAudioBusNames[kAudioBusCount] = {"effects", "music", "engine", "siren", "ui"};

struct AudioMix {
  std::array<float, kAudioBusCount> level_db{};  // each bus's level in the mix; 0 plays the clip as made
  std::array<float, kAudioBusCount> duck_db{};   // how far each bus drops under a full duck (<= 0)
  float duck_attack_s = 0.02f;                   // time constants of the duck going down and coming back
  float duck_release_s = 0.5f;
};

float db_to_gain(float db);
float gain_to_db(float gain);  // -120 for silence

// The ducking envelope. duck(depth, hold_s) asks for at least `depth` (0..1) for `hold_s` seconds;
// the deepest request still holding wins. It goes down with the attack time constant and comes
// back with the release one once no request holds.
class Ducking {
 public:
  void duck(float depth, float hold_s);
  void advance(float dt, float attack_s, float release_s);
  float depth() const { return depth_; }

 private:
  float target_ = 0.0f;
  float hold_s_ = 0.0f;
  float depth_ = 0.0f;
};

float bus_gain(const AudioMix& mix, AudioBus bus, float ducking, float volume);

}  // namespace engine
