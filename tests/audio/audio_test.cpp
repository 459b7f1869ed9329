/*
 * Tests audio playback against simulated time, and the WAV parser against bytes built in memory.
 * The AudioSources tests run once for each backend mode, on a fresh engine, audio system and scene
 * object, and time moves only when frames() ticks the engine. Expectations therefore follow from
 * frame counts and clip lengths, not from the real clock. The AudioClips tests need no fixture.
 */
#include <gtest/gtest.h>

#include "engine/audio/audio_source.h"
#include "engine/audio/audio_system.h"
#include "engine/audio/clip_synth.h"
#include "engine/audio/wav_file.h"
#include "engine/core/log.h"
#include "engine/core/scene.h"

namespace {

using engine::AudioSource;
using engine::AudioSystem;

// Both backends must behave alike: OpenAL over ALSOFT_DRIVERS=null (set by the test runner), and
// the built-in null backend.
class AudioSources : public testing::TestWithParam<AudioSystem::Mode> {
 protected:
  // The order of these members matters: audio is built on engine, and on teardown it goes before
  // the engine does.
  engine::Engine engine;
  std::unique_ptr<AudioSystem> audio = std::make_unique<AudioSystem>(engine, GetParam());
  engine::SceneObject& car = engine.active_scene().create_object("Car");

  // Advances n/60 of a second in fixed steps, so 60 frames are one second.
  void frames(int n) {
    for (int i = 0; i < n; ++i) engine.tick(1.0f / 60.0f);
  }
};

TEST_P(AudioSources, PlayRunsForTheClipLengthOverPitch) {
  auto& src = car.add_component<AudioSource>(audio->clip("beep"));  // 0.12 s
  src.play();
  EXPECT_TRUE(src.is_playing());
  frames(5);
  EXPECT_TRUE(src.is_playing());
  // Nine frames in all, 0.15 s, which is past the end of the 0.12 s clip; the first five, 0.083 s,
  // were not.
  frames(4);
  EXPECT_FALSE(src.is_playing());
  src.pitch = 2.0f;
  src.play();
  frames(5);  // 0.083 s of a clip that lasts 0.06 s at double speed
  EXPECT_FALSE(src.is_playing());
}

TEST_P(AudioSources, LoopPlaysUntilStoppedAndReplayRestarts) {
  auto& siren = car.add_component<AudioSource>(audio->clip("siren"), true);
  siren.spatial = true;
  siren.play();
  frames(300);  // 5 s of a 2 s wail
  EXPECT_TRUE(siren.is_playing());
  // The position wraps with the loop, so it stays inside the clip instead of reading 5 s.
  EXPECT_LT(siren.time(), 2.0f);
  // Playing a source that already plays starts it again from zero.
  siren.play();
  EXPECT_FLOAT_EQ(siren.time(), 0.0f);
  siren.stop();
  EXPECT_FALSE(siren.is_playing());
  // Counted on the system, so a voice left running behind a stopped source would show up here.
  EXPECT_EQ(audio->playing_voice_count(), 0);
}

TEST_P(AudioSources, OneShotsPlayOverTheMainClipAndStopEndsBoth) {
  auto& src = car.add_component<AudioSource>(audio->clip("engine_hum"), true);
  src.play();
  src.play_one_shot(audio->clip("crash"));
  src.play_one_shot(audio->clip("coin"));
  // The looping hum isn't counted here; one-shots are tallied apart from the main clip.
  EXPECT_EQ(src.one_shots_playing(), 2);
  EXPECT_TRUE(src.is_playing());
  frames(20);  // the 0.25 s coin is over, the 0.7 s crash is not
  EXPECT_EQ(src.one_shots_playing(), 1);
  src.stop();
  EXPECT_EQ(src.one_shots_playing(), 0);
  EXPECT_FALSE(src.is_playing());
}

TEST_P(AudioSources, DisabledSourceIsSilentAndIgnoresPlay) {
  auto& sensor = car.add_component<AudioSource>(audio->clip("beep"), true);
  sensor.play();
  sensor.set_enabled(false);
  EXPECT_FALSE(sensor.is_playing());
  // Both calls on a disabled source must do nothing, the main clip and the one-shot alike.
  sensor.play();
  sensor.play_one_shot(audio->clip("beep"));
  EXPECT_FALSE(sensor.is_playing());
  EXPECT_EQ(sensor.one_shots_playing(), 0);
  sensor.set_enabled(true);
  sensor.play();
  EXPECT_TRUE(sensor.is_playing());
  car.set_active(false);  // deactivating the object stops it too
  EXPECT_FALSE(sensor.is_playing());
}

TEST_P(AudioSources, GlobalPauseFreezesPlaybackAndResumes) {
  auto& src = car.add_component<AudioSource>(audio->clip("success"));  // 0.8 s
  src.play();
  frames(6);
  const float t = src.time();
  audio->set_paused(true);
  // Two seconds, longer than the whole clip: had time gone on, it would have ended. A paused
  // source still reports that it is playing.
  frames(120);
  EXPECT_TRUE(src.is_playing());
  EXPECT_FLOAT_EQ(src.time(), t);
  src.play_one_shot(audio->clip("click"));  // started while paused: waits too
  frames(60);
  EXPECT_EQ(src.one_shots_playing(), 1);
  audio->set_paused(false);
  // 0.1 s was played before the pause, so the 0.7 s left fits in this one second.
  frames(60);
  EXPECT_FALSE(src.is_playing());
  EXPECT_EQ(src.one_shots_playing(), 0);
}

TEST_P(AudioSources, SystemGoingFirstLeavesSourcesSafe) {
  auto& src = car.add_component<AudioSource>(audio->clip("siren"), true);
  src.play();
  // The source belongs to the scene object and outlives the system, so later calls on it must cope
  // with the system being gone. The fixture's audio pointer is null from here on.
  audio.reset();  // the app tears systems down before the engine's scenes
  EXPECT_FALSE(src.is_playing());
  src.play();
  EXPECT_FALSE(src.is_playing());
}

// The lambda names each run after its mode, so test names end in null or openal instead of an
// index.
INSTANTIATE_TEST_SUITE_P(Backends, AudioSources, testing::Values(AudioSystem::Mode::automatic, AudioSystem::Mode::null),
                         [](const auto& info) { return info.param == AudioSystem::Mode::null ? "null" : "openal"; });

TEST(AudioClips, WavFilesParseAndBadOnesAreRefused) {
  // Writes the low byte first, as WAV requires. Negative samples come out in two's complement:
  // -2000 is 0xF830, stored as 30 F8.
  auto le16 = [](std::string& s, int v) {
    s += static_cast<char>(v & 255);
    s += static_cast<char>((v >> 8) & 255);
  };
  auto le32 = [&](std::string& s, int v) {
    le16(s, v & 0xFFFF);
    le16(s, (v >> 16) & 0xFFFF);
  };
  std::string wav = "RIFF";
  // The RIFF size leaves out its own 8-byte header: 4 for WAVE, 24 for the fmt chunk and 8 for the
  // data header make 36, plus 8 bytes of samples.
  le32(wav, 36 + 8);
  wav += "WAVEfmt ";
  le32(wav, 16);
  le16(wav, 1);  // PCM
  le16(wav, 2);  // stereo
  le32(wav, 8000);
  // Bytes per second: 8000 frames of 4 bytes, two channels of 16 bits each.
  le32(wav, 8000 * 4);
  le16(wav, 4);
  le16(wav, 16);
  wav += "data";
  le32(wav, 8);
  le16(wav, 1000);
  le16(wav, 3000);
  le16(wav, -2000);
  le16(wav, -4000);
  auto clip = engine::parse_wav(wav, "test");
  ASSERT_TRUE(clip);
  EXPECT_EQ(clip->sample_rate, 8000);
  // Stereo is averaged to mono: (1000 + 3000) / 2 = 2000 and (-2000 - 4000) / 2 = -3000.
  EXPECT_EQ(clip->samples, (std::vector<std::int16_t>{2000, -3000}));
  // Leaves 2 of the 8 sample bytes that the data header promises.
  EXPECT_FALSE(engine::parse_wav(wav.substr(0, wav.size() - 6), "cut"));
  EXPECT_FALSE(engine::parse_wav("RIFF....WAVE", "empty"));
  EXPECT_FALSE(engine::parse_wav("not a wav", "junk"));
}

TEST(AudioClips, UnknownNamesGiveNoClip) {
  engine::Engine engine;
  AudioSystem audio(engine, AudioSystem::Mode::null);
  EXPECT_EQ(audio.clip("nothing_here"), nullptr);
  EXPECT_EQ(audio.clip("coin"), audio.clip("coin"));
  // Nothing here calls provide(): the audio system registers itself with the engine.
  EXPECT_EQ(engine.get<AudioSystem>(), &audio);
}

}  // namespace
