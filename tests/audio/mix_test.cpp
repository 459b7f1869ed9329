// The mix: bus levels and ducking from data, applied to every voice as it plays, over the null
// backend (which keeps the gain each voice was last given).
#include <gtest/gtest.h>

#include "engine/audio/audio_mix.h"
#include "engine/audio/audio_source.h"
#include "engine/audio/audio_system.h"
#include "engine/audio/null_audio_backend.h"
#include "engine/core/scene.h"

namespace {

using engine::AudioBus;

// Only music and siren have a duck depth, so a full duck takes the siren from -8 to -20 dB and
// leaves effects, engine and ui at their level.
engine::AudioMix test_mix() {
  engine::AudioMix mix;
  mix.level_db = {0.0f, -6.0f, -2.0f, -8.0f, -10.0f};  // effects, music, engine, siren, ui
  mix.duck_db = {0.0f, -9.0f, 0.0f, -12.0f, 0.0f};
  mix.duck_attack_s = 0.02f;
  mix.duck_release_s = 0.3f;
  return mix;
}

TEST(AudioMix, ABusGainIsItsLevelDuckedTimesThePlayersVolume) {
  const engine::AudioMix mix = test_mix();
  struct Case {
    AudioBus bus;
    float ducking, volume, db;
  };
  // Ducking scales the duck depth in decibels, not in gain: the siren at 0.5 gets -8 + 0.5 * -12 =
  // -14 dB. Halving the volume adds 20 * log10(0.5), about -6.02 dB, to the music's -6 - 9.
  for (const Case& c : {Case{AudioBus::effects, 0.0f, 1.0f, 0.0f}, Case{AudioBus::siren, 0.0f, 1.0f, -8.0f},
                        Case{AudioBus::siren, 1.0f, 1.0f, -20.0f}, Case{AudioBus::siren, 0.5f, 1.0f, -14.0f},
                        Case{AudioBus::music, 1.0f, 0.5f, -15.0f - 6.02f}, Case{AudioBus::engine, 1.0f, 1.0f, -2.0f},
                        Case{AudioBus::ui, 2.0f, 1.0f, -10.0f}}) {
    SCOPED_TRACE(engine::kAudioBusNames[static_cast<int>(c.bus)]);
    EXPECT_NEAR(engine::gain_to_db(engine::bus_gain(mix, c.bus, c.ducking, c.volume)), c.db, 0.05f);
  }
  // Compared as a plain gain, since zero has no finite decibel value.
  EXPECT_EQ(engine::bus_gain(mix, AudioBus::effects, 0.0f, 0.0f), 0.0f);
}

TEST(AudioMix, DuckingHoldsTheDeepestRequestThenComesBack) {
  engine::Ducking d;
  auto run = [&](float s) {
    for (int i = 0; i < static_cast<int>(s * 100.0f); ++i) d.advance(0.01f, 0.02f, 0.3f);
  };
  d.duck(0.4f, 0.5f);
  run(0.15f);
  EXPECT_NEAR(d.depth(), 0.4f, 0.01f) << "down within a few attack times";
  d.duck(1.0f, 0.2f);  // a crash during a bump
  run(0.15f);
  EXPECT_NEAR(d.depth(), 1.0f, 0.01f);
  // At 0.30 s the full-depth request still has 0.05 s to run, so the check at 0.32 s falls inside
  // its hold.
  d.duck(0.2f, 0.1f);  // a softer one does not lift it
  run(0.02f);
  EXPECT_GT(d.depth(), 0.95f);
  // The clock reaches 0.72 s. The first request lasted longest, to 0.5 s, which leaves about 0.22
  // s of release.
  run(0.4f);  // every request has passed
  EXPECT_LT(d.depth(), 0.6f);
  run(2.0f);
  // An exact comparison: the release has to land on zero, not just approach it.
  EXPECT_EQ(d.depth(), 0.0f);
  for (float bad : {-1.0f, 0.0f, std::nanf("")}) d.duck(bad, 1.0f);
  run(0.2f);
  EXPECT_EQ(d.depth(), 0.0f) << "nonsense never ducks";
}

TEST(AudioMix, VoicesFollowTheirBusAndTheDuckWhilePlaying) {
  engine::Engine engine;
  engine::AudioSystem audio(engine, engine::AudioSystem::Mode::null);
  audio.set_mix(test_mix());
  auto& backend = static_cast<engine::NullAudioBackend&>(audio.backend());
  engine::SceneObject& car = engine.active_scene().create_object("Car");
  auto& siren = car.add_component<engine::AudioSource>(audio.clip("siren"), true);
  siren.bus = AudioBus::siren;
  auto& ui = car.add_component<engine::AudioSource>();
  ui.bus = AudioBus::ui;
  auto frames = [&](int n) {
    for (int i = 0; i < n; ++i) engine.tick(1.0f / 60.0f);
  };
  siren.play();
  ui.play_one_shot(audio.clip("countdown_go"));
  frames(1);
  // Reads the newest live voice of the clip, so the clip must still be playing when this is
  // called.
  const auto gain_db = [&](const char* clip) { return engine::gain_to_db(backend.live(clip).back()->params.gain); };
  EXPECT_NEAR(gain_db("siren"), -8.0f, 0.05f);
  EXPECT_NEAR(gain_db("countdown_go"), -10.0f, 0.05f);

  audio.duck(1.0f, 0.5f);
  // 12 frames are 0.2 s: ten attack times, yet still inside the 0.5 s hold.
  frames(12);
  EXPECT_NEAR(gain_db("siren"), -20.0f, 0.1f) << "the siren is ducked";
  EXPECT_NEAR(gain_db("countdown_go"), -10.0f, 0.05f) << "what ducks it is not";
  // The hold has 0.3 s left, so about 2.2 s remain for a 0.3 s release.
  frames(150);
  EXPECT_NEAR(gain_db("siren"), -8.0f, 0.1f) << "and comes back";

  audio.set_bus_volume(AudioBus::siren, 0.5f);  // the player's volume
  frames(1);
  EXPECT_NEAR(gain_db("siren"), -14.0f, 0.1f);
}

}  // namespace
