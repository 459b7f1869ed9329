// What the player hears and sees of driving, in the real gameplay scene over the null audio
// backend (which keeps every voice it was asked to play): the engine by revs and load, the hit
// sounds by impact speed, the mix (the engine under the siren, hits over everything, nothing
// clipping, ducking), silence in a pause and with the sound switched off, the race countdown,
// the tally's star chimes, the button clicks; sparks, the camera shake, dents, broken lamps, smoke,
// skid marks.
#include <gtest/gtest.h>

#include <cmath>

#include "engine/audio/audio_system.h"
#include "engine/audio/null_audio_backend.h"
#include "engine/core/scene_object.h"
#include "engine/ui/text.h"
#include "engine/ui/ui_rect.h"
#include "game/levels/CityLevelCP.h"
#include "game/menu/MainMenu.h"
#include "game/play/CountDown.h"
#include "game/play/GameManager.h"
#include "game/play/gyro.h"
#include "game/progress/SaveData.h"
#include "game/settings/settings_apply.h"
#include "game/vehicle/HitFeedback.h"
#include "game/vehicle/HitSmoke.h"
#include "game/vehicle/HitSparks.h"
#include "game/vehicle/SkidMarks.h"
#include "game/vehicle/VehicleBody.h"
#include "kit/player_input.h"
#include "kit/vehicle_audio.h"
#include "kit/vehicle_camera.h"
#include "kit/vehicle_controller.h"
#include "tests/game/play/play_fixture.h"

namespace {

// Runs the car in the gameplay scene and measures the result as numbers: gain and pitch of the
// recorded voices, counts of particles and skid pieces, shake time, dent depth. `drive` feeds the
// car fixed controls frame by frame and `hit` strikes it at a given speed; the level helpers built
// on `voices()` then turn clip samples and voice gains into loudness the tests can compare. Voices
// and controls change as frames run, so a test stores a baseline first, acts, lets some time pass
// and reads again. A voice that has stopped is looked up as null.
class Feel : public play_test::PlayFixture {
 protected:
  // Progress must be above 0 here: with progress 0 the guided tutorial replaces whichever level is
  // started, and collisions there add no damage.
  void SetUp() override {
    PlayFixture::SetUp();
    set_progress(1);
  }
  // `isMusic` is a static that outlives the scene. Without putting it back, the test that switches
  // the sound off would leave later tests in the same process with paused audio.
  void TearDown() override {
    game::MainMenu::isMusic = true;
    PlayFixture::TearDown();
  }
  engine::NullAudioBackend& voices() {
    // The cast below is valid only while the audio system runs on its null backend, hence the
    // check before it.
    auto* audio = eng().get<engine::AudioSystem>();
    EXPECT_TRUE(audio && audio->is_null());
    return static_cast<engine::NullAudioBackend&>(audio->backend());
  }
  // The live voice of a clip (the newest), or none.
  const engine::NullVoice* voice(const std::string& clip) {
    auto live = voices().live(clip);
    return live.empty() ? nullptr : live.back();
  }
  kit::VehicleController& car() { return *gm()._vehicles->get_component<kit::VehicleController>(); }
  // The car is driven from here on by `controls`, not the player's devices.
  void drive(kit::VehicleControls controls, float s) {
    // The player's input component would write its own controls over the ones set here. It stays
    // disabled after `drive` returns, so later frames in the test are not steered by devices
    // either.
    if (auto* input = gm()._vehicles->get_component<kit::PlayerVehicleInput>()) input->set_enabled(false);
    for (int i = 0; i < static_cast<int>(s * 60.0f); ++i) {
      // Set again before each frame so the input holds for the whole stretch; at 60 frames a
      // second, 0.5 s is 30 frames. The four values are throttle, brake or reverse, steering and
      // handbrake, so {0, 1, 1, 1} is a braked, handbraked turn at full lock.
      car().controls = controls;
      frames(1);
    }
  }
  // The chase behaviour and its shake sit on the parent of the object that carries the camera.
  kit::VehicleCamera& chase() { return *gm()._camera->owner().parent()->get_component<kit::VehicleCamera>(); }

  // A clip's RMS or peak, of full scale.
  float clip_level(const std::string& name, bool peak) {
    const engine::AudioClip* clip = eng().get<engine::AudioSystem>()->clip(name);
    // A missing or empty clip counts as silence, which also keeps the mean below from dividing by
    // zero.
    if (!clip || clip->samples.empty()) return 0.0f;
    double sum = 0.0, top = 0.0;
    for (std::int16_t s : clip->samples) {
      sum += double(s) * s;
      top = std::max(top, std::abs(double(s)));
    }
    // Samples are 16-bit, so 32768 is full scale: a peak of 16384 gives 0.5. Summing in double
    // keeps the squares of a long clip from overflowing.
    return static_cast<float>((peak ? top : std::sqrt(sum / double(clip->samples.size()))) / 32768.0);
  }
  // What reaches the listener of a voice: OpenAL's inverse-distance roll-off from the camera.
  float distance_gain(const engine::VoiceParams& p) {
    if (!p.spatial) return 1.0f;
    const float d = std::clamp(glm::length(p.position - gm()._camera->position()), p.min_distance, p.max_distance);
    // With a minimum distance of 5 and the camera 20 away the gain is 5 / 20 = 0.25. The clamp
    // above holds it at 1 inside the minimum distance and stops it falling further past the
    // maximum.
    return p.min_distance / d;
  }
  // The RMS level of the live voices of these clips together, before distance.
  float loudness(std::initializer_list<const char*> clips) {
    float power = 0.0f;
    for (const char* c : clips) {
      // Different sounds add by power, not by amplitude: two voices at RMS 0.3 and 0.4 make
      // sqrt(0.09 + 0.16) = 0.5 together, not 0.7.
      for (const engine::NullVoice* v : voices().live(c)) power += std::pow(v->params.gain * clip_level(c, false), 2.0f);
    }
    return std::sqrt(power);
  }
  // The three layers hand over to one another as load and revs change, so the engine is judged by
  // their sum and not by one layer.
  float engine_loudness() { return loudness({"engine_hum", "engine_load", "engine_decel"}); }
  // The worst case at the listener: every live voice's peak at once.
  float summed_peaks() {
    float sum = 0.0f;
    for (const auto& [id, v] : voices().voices()) {
      // Peaks add directly, unlike the RMS above, because this is an upper bound: the output
      // cannot exceed it even if the peaks all line up. Voices that have ended are skipped.
      if (v.live) sum += v.params.gain * clip_level(v.clip, true) * distance_gain(v.params);
    }
    return sum;
  }
};

TEST_F(Feel, EngineIdlesLowAndQuietAndRevsUpLouderUnderFullThrottle) {
  start_level(1);
  close_briefing_and_wait_intro();
  drive({}, 0.5f);
  const engine::NullVoice* idle = voice("engine_hum");
  ASSERT_NE(idle, nullptr);
  // Taken by value, since the same voice goes on changing while the car drives.
  const engine::VoiceParams at_idle = idle->params;
  const float idle_loudness = engine_loudness();
  EXPECT_TRUE(at_idle.spatial);
  EXPECT_LT(voice("engine_load")->params.gain, at_idle.gain * 0.1f) << "no load, no load layer";
  drive({1.0f, 0.0f, 0.0f, 0.0f}, 2.0f);
  const engine::NullVoice* full = voice("engine_hum");
  ASSERT_NE(full, nullptr);
  EXPECT_GT(full->params.pitch, at_idle.pitch * 1.4f) << "revs pitch the engine over a wide range";
  EXPECT_EQ(voice("engine_load")->params.pitch, full->params.pitch) << "the layers rev together";
  EXPECT_GT(voice("engine_load")->params.gain, full->params.gain) << "under load the load layer leads";
  EXPECT_GT(engine_loudness(), idle_loudness * 2.5f);
  // The backend counts starts, so a loop restarted on a change of revs would show up here as 2 or
  // more.
  EXPECT_EQ(voices().started("engine_hum"), 1) << "the loop is pitched, not restarted";

  // Off the throttle at speed the overrun layer comes in, and goes once the revs are down.
  EXPECT_LT(voice("engine_decel")->params.gain, voice("engine_hum")->params.gain * 0.05f);
  drive({}, 0.5f);
  EXPECT_GT(voice("engine_decel")->params.gain, voice("engine_hum")->params.gain * 0.2f);
  drive({0.0f, 0.0f, 0.0f, 1.0f}, 5.0f);
  EXPECT_LT(voice("engine_decel")->params.gain, voice("engine_hum")->params.gain * 0.05f);

  // The effects volume scales it.
  game::GameSettings half;
  half.effects_volume = 0.5f;
  game::apply_engine_settings(eng(), half);
  // Read after the new volume is applied but before a frame runs: the live voice still has its old
  // gain and takes the new one in the next frame. A gain of 0.4 must land between 0.16 and 0.24.
  const float before = voice("engine_hum")->params.gain;
  frames(1);
  EXPECT_NEAR(voice("engine_hum")->params.gain, before * 0.5f, before * 0.1f);
}

TEST_F(Feel, HitsSoundByImpactSpeed) {
  struct Case {
    float speed_ms;
    const char* clip;  // nullptr: silent
  };
  start_level(1);
  close_briefing_and_wait_intro();
  float last_gain = 0.0f;
  // Rows must stay in order of rising speed, because `last_gain` carries over and each audible hit
  // must beat the one before it, also across the change from bump to crash. The silent row skips
  // that check and leaves it at 0.
  for (const Case& c : {Case{0.4f, nullptr}, {2.0f, "bump"}, {4.0f, "bump"}, {6.0f, "crash"}, {14.0f, "crash"}}) {
    SCOPED_TRACE(c.speed_ms);
    // Start counts run on through the whole test, so each case compares against the count before
    // its own hit.
    const int bumps = voices().started("bump"), crashes = voices().started("crash");
    hit(c.speed_ms);
    const int new_bumps = voices().started("bump") - bumps, new_crashes = voices().started("crash") - crashes;
    if (!c.clip) {
      EXPECT_EQ(new_bumps + new_crashes, 0);
      continue;
    }
    EXPECT_EQ(new_bumps, std::string(c.clip) == "bump" ? 1 : 0);
    EXPECT_EQ(new_crashes, std::string(c.clip) == "crash" ? 1 : 0);
    const float gain = voice(c.clip)->params.gain;
    EXPECT_GT(gain, last_gain) << "a harder hit is louder";
    last_gain = gain;
  }
  const float bus = eng().get<engine::AudioSystem>()->bus_gain(engine::AudioBus::effects);
  // The last row is the 14 m/s crash, so `last_gain` now holds its gain, which should equal the
  // effects bus with nothing taken off.
  EXPECT_NEAR(last_gain, bus, 0.01f) << "full volume from 14 m/s";
}

TEST_F(Feel, TheMixKeepsTheEngineUnderTheSirenHitsOverItAndNothingClips) {
  start_level(1);
  close_briefing_and_wait_intro();
  ASSERT_TRUE(gm().SirenScript.get() && gm().SirenScript.get()->isSiren) << "the siren is on by default";
  drive({1.0f, 0.0f, 0.0f, 0.0f}, 2.5f);
  const float engine = engine_loudness();
  const float siren = loudness({"siren"});
  ASSERT_GT(engine, 0.0f);
  EXPECT_GT(siren, engine * 0.2f) << "the siren is heard";
  // In terms of the siren alone this allows up to sqrt(3), about 1.73 times the engine's RMS. With
  // the check above, it must lie between 0.2 and 1.73 times.
  EXPECT_LE(std::sqrt(engine * engine + siren * siren), engine * 2.0f) << "but the engine is the bed";

  // A bump at 14 km/h and a crash at 50 km/h: the crash stands well over the bump.
  hit(3.9f);
  // Gain alone would not compare the two hits, because the clips may be recorded at different
  // levels; gain times the clip's peak does.
  const float bump = voice("bump")->params.gain * clip_level("bump", true);
  seconds(1.5f);
  hit(13.9f);
  const float crash = voice("crash")->params.gain * clip_level("crash", true);
  // 12 dB is about four times the amplitude.
  EXPECT_GE(engine::gain_to_db(crash) - engine::gain_to_db(bump), 12.0f);
  EXPECT_EQ(voices().started("debris"), 1) << "only the crash sheds debris";

  // The loudest moment: full throttle, siren, squeal, a crash with its debris. Even with every
  // voice at its peak together it stays under full scale.
  seconds(2.0f);
  hit(14.0f);
  // Kept to 0.2 s so that the sum is taken close to the crash, with the squeal already started.
  drive({0.0f, 1.0f, 1.0f, 1.0f}, 0.2f);
  ASSERT_NE(voice("tyre_squeal"), nullptr);
  EXPECT_LT(summed_peaks(), 1.0f);
}

TEST_F(Feel, HitsAndTheCountdownDuckTheSirenUntilTheyHavePassed) {
  start_level(1);
  close_briefing_and_wait_intro();
  drive({}, 1.0f);
  const float siren = voice("siren")->params.gain;
  ASSERT_GT(siren, 0.0f);
  hit(2.0f);
  // Both hits are sampled three frames after impact, so the two duck depths can be compared with
  // each other.
  frames(3);
  const float under_bump = voice("siren")->params.gain;
  EXPECT_LT(under_bump, siren * 0.95f);
  seconds(2.0f);
  EXPECT_NEAR(voice("siren")->params.gain, siren, siren * 0.02f);
  hit(14.0f);
  frames(3);
  const float under_crash = voice("siren")->params.gain;
  EXPECT_LT(under_crash, under_bump) << "a crash ducks deeper than a bump";
  // -6 dB is about half the undisturbed gain.
  EXPECT_LT(engine::gain_to_db(under_crash) - engine::gain_to_db(siren), -6.0f);
  seconds(4.0f);
  EXPECT_NEAR(voice("siren")->params.gain, siren, siren * 0.02f);

  start_level(4);
  // The start button is tapped directly, without the helper that waits for the intro, because the
  // countdown itself is what has to be observed.
  ASSERT_TRUE(tap("StartButton"));
  seconds(0.5f);
  ASSERT_NE(voice("siren"), nullptr);
  const float during = voice("siren")->params.gain;
  // This reads the siren 2.5 s after the tap, while the numbers still run; GO is up by about 3.1
  // s. The last reading comes at 6 s, when the duck must have been released.
  seconds(2.0f);
  EXPECT_NEAR(voice("siren")->params.gain, during, during * 0.05f) << "held down through the countdown";
  seconds(3.5f);
  EXPECT_GT(engine::gain_to_db(voice("siren")->params.gain) - engine::gain_to_db(during), 6.0f);
}

TEST_F(Feel, PauseSilencesTheCarAndTheSoundSwitchPausesAll) {
  start_level(1);
  close_briefing_and_wait_intro();
  drive({1.0f, 0.0f, 0.0f, 0.0f}, 0.5f);
  ASSERT_GT(voice("engine_hum")->params.gain, 0.1f);
  gm()._buttons("Pause");
  frames(2);
  // The voice is still live at zero gain: a pause mutes the car's loops, so resuming can raise
  // them again without a restart.
  EXPECT_EQ(voice("engine_hum")->params.gain, 0.0f);
  gm()._buttons("resume");
  frames(30);
  EXPECT_GT(voice("engine_hum")->params.gain, 0.1f);
  // Pausing the game must not pause the whole backend; that is the sound switch's job, checked
  // below.
  EXPECT_FALSE(voices().paused());

  game::MainMenu::isMusic = false;
  // The switch is flipped before the level starts, so this checks that a new level takes up the
  // setting.
  start_level(1);
  EXPECT_TRUE(voices().paused());
}

TEST_F(Feel, ACrashFailureStopsTheCarsSoundsForGood) {
  start_level(1);
  close_briefing_and_wait_intro();
  drive({1.0f, 0.0f, 0.0f, 0.0f}, 0.5f);
  for (int i = 0; i < 6; ++i) hit(30.0f);
  ASSERT_TRUE(game::SaveData::is_game_failed);
  frames(30);
  // Null, not zero gain as in a pause: after a failure the voices themselves are gone.
  EXPECT_EQ(voice("engine_hum"), nullptr);
  EXPECT_EQ(voice("tyre_squeal"), nullptr);
}

TEST_F(Feel, RaceCountdownBeepsThreeTimesThenGoAndEachNumberPopsIn) {
  start_level(4);
  ASSERT_TRUE(tap("StartButton"));
  auto& countdown = *gm().countDown->get_component<game::CountDown>();
  frames(2);
  EXPECT_EQ(countdown.label->text, "3");
  EXPECT_GT(countdown.scale(), 1.3f) << "a number appears big";
  EXPECT_GT(gm().countDown->get_component<engine::UiRect>()->scale.x, 1.3f) << "on screen";
  // The outline is made of separate texts, so each must change with the label or the old number
  // would show around the new one.
  for (engine::Text* o : countdown.outline) EXPECT_EQ(o->text, "3");
  seconds(0.5f);
  EXPECT_FLOAT_EQ(countdown.scale(), 1.0f) << "and settles";
  seconds(1.0f);
  // About 1.5 s after the tap the 3 and the 2 have beeped. At about 3.1 s the 1 has beeped too and
  // GO has sounded once.
  EXPECT_EQ(voices().started("countdown"), 2);
  EXPECT_EQ(voices().started("countdown_go"), 0);
  EXPECT_EQ(countdown.label->text, "2");
  seconds(1.6f);
  EXPECT_EQ(voices().started("countdown"), 3);
  EXPECT_EQ(voices().started("countdown_go"), 1);
  EXPECT_EQ(countdown.label->text, "GO!");
  EXPECT_GT(countdown.scale(), 1.0f);
}

TEST_F(Feel, AShortTapOfThrottleOrReverseCreepsTheCar) {
  start_level(1);
  close_briefing_and_wait_intro();
  drive({}, 1.0f);
  for (const bool reverse : {false, true}) {
    SCOPED_TRACE(reverse ? "reverse" : "throttle");
    const glm::vec3 from = gm()._vehicles->transform().position();
    const glm::vec3 ahead = gm()._vehicles->transform().forward();
    drive({reverse ? 0.0f : 1.0f, reverse ? 1.0f : 0.0f, 0.0f, 0.0f}, 0.2f);
    drive({}, 2.0f);
    // Distance is measured along the heading from before the tap, with the sign turned for
    // reverse: 0.2 m backwards gives -0.2 * -1 = 0.2, so one pair of limits serves both
    // directions.
    const float moved = glm::dot(gm()._vehicles->transform().position() - from, ahead) * (reverse ? -1.0f : 1.0f);
    EXPECT_GT(moved, 0.03f) << "a tap moves the car a little";
    EXPECT_LT(moved, 0.6f) << "and only a little";
    EXPECT_LT(std::abs(car().speed_kmh()), 0.5f) << "then it stands";
  }
}

TEST_F(Feel, EachStarOfTheTallyChimesHigherAndButtonsClick) {
  start_level(1);
  close_briefing_and_wait_intro();
  const int clicks = voices().started("click");  // the briefing's start button clicked too
  ASSERT_TRUE(tap("PauseButton"));
  EXPECT_EQ(voices().started("click"), clicks + 1);
  ASSERT_TRUE(tap("ResumeButton"));
  EXPECT_EQ(voices().started("click"), clicks + 2);

  place_in_current_spot();
  seconds(12.0f);
  std::vector<float> pitches;
  // Ended voices are included, since a chime may be over by now. The comparison below depends on
  // the voices being walked in the order they started.
  for (const auto& [id, v] : voices().voices()) {
    if (v.clip == "star") pitches.push_back(v.params.pitch);
  }
  ASSERT_EQ(pitches.size(), 3u);
  EXPECT_LT(pitches[0], pitches[1]);
  EXPECT_LT(pitches[1], pitches[2]);
}

TEST_F(Feel, AHardHitThrowsSparksAndShakesTheCamera) {
  start_level(1);
  close_briefing_and_wait_intro();
  auto& feedback = *gm()._vehicles->get_component<game::HitFeedback>();
  hit(1.0f);
  EXPECT_EQ(feedback.sparks()->alive(), 0) << "a touch throws no sparks";
  EXPECT_EQ(chase().shake_left(), 0.0f);
  hit(8.0f);
  EXPECT_GT(feedback.sparks()->alive(), 0);
  EXPECT_GT(chase().shake_left(), 0.0f);
  seconds(1.0f);
  EXPECT_EQ(feedback.sparks()->alive(), 0) << "sparks die out";
  EXPECT_EQ(chase().shake_left(), 0.0f);

  chase().shake_enabled = false;  // the player's setting
  // The same speed shook the camera above, so a zero here comes from the setting and not from too
  // soft a hit.
  hit(8.0f);
  EXPECT_EQ(chase().shake_left(), 0.0f);
}

TEST_F(Feel, NoseHitsDentTheVisibleNoseBreakALampAndABadlyDamagedCarSmokes) {
  start_level(1);
  close_briefing_and_wait_intro();
  auto& feedback = *gm()._vehicles->get_component<game::HitFeedback>();
  // The car's own space has its origin mid-length and +z forward, so half the body length reaches
  // the nose and its negative the tail.
  const float nose = car().settings.body_size.z * 0.5f;
  const glm::vec3 front{0.0f, 0.7f, nose}, rear{0.0f, 0.7f, -nose};
  // Head-on into a wall: the contact on the front bumper, its normal pushing the car back.
  auto nose_hit = [&](float speed) {
    const engine::Transform& t = gm()._vehicles->transform();
    engine::CollisionInfo info;
    info.relative_velocity = t.forward() * speed;
    engine::ContactPoint point;
    point.point_ws = t.transform_point({0.0f, 0.6f, nose});
    point.normal_ws = -t.forward();
    info.contacts.push_back(point);
    // The contact is handed straight to the car's active components, so place, normal and speed
    // are exact and do not depend on steering the car into a wall.
    for (const auto& c : gm()._vehicles->components()) {
      if (c->active_and_enabled()) c->on_collision_begin(info);
    }
    frames(1);
  };
  nose_hit(14.0f);
  EXPECT_GE(feedback.sparks()->alive(), 30) << "a hard hit throws a shower of sparks";
  const float one = feedback.dent_depth_at(front, 0.35f);
  EXPECT_GT(one, 0.04f);
  nose_hit(14.0f);
  nose_hit(14.0f);
  // Damage adds up at one point per m/s here: 3 x 14 = 42.
  EXPECT_FLOAT_EQ(game::VehicleBody::carDamage, 42.0f);
  EXPECT_GT(feedback.dent_depth_at(front, 0.35f), 2.0f * one) << "each hit presses the nose further in";
  EXPECT_EQ(feedback.dent_depth_at(rear, 0.6f), 0.0f) << "the tail is untouched";
  const auto& broken = feedback.broken_lamps();
  // Either head lamp may be the one that breaks, so the checks below pick the side from
  // `broken[0]`, which goes with BeamL; `broken[1]` goes with BeamR.
  ASSERT_NE(broken[0], broken[1]) << "one head lamp breaks";
  EXPECT_FALSE(broken[2] || broken[3]);
  engine::SceneObject* heads = gm()._vehicles->find_child("Shell")->find_child("HeadLights");
  EXPECT_FALSE(heads->find_child(broken[0] ? "BeamL" : "BeamR")->active_self()) << "the broken lamp's beam is out";
  EXPECT_TRUE(heads->find_child(broken[0] ? "BeamR" : "BeamL")->active_self());
  seconds(1.0f);
  EXPECT_EQ(feedback.smoke()->alive(), 0) << "no smoke at 42 damage";

  nose_hit(14.0f);
  nose_hit(14.0f);
  nose_hit(7.0f);  // 77
  seconds(0.5f);
  EXPECT_GT(feedback.smoke()->alive(), 0) << "past 75 damage the bonnet smokes";
  // Five hits at 14 and one at 7 would go on pressing the nose in, so the depth has to stop at its
  // limit; the small margin is for rounding.
  EXPECT_LE(feedback.dent_depth_at(front, 0.35f), feedback.dent_max_m + 1e-4f);
}

TEST_F(Feel, SlidingWheelsLaySkidMarksThatFade) {
  start_level(1);
  close_briefing_and_wait_intro();
  auto& marks = *gm()._vehicles->get_component<game::SkidMarks>();
  drive({0.45f, 0.0f, 1.0f, 0.0f}, 4.0f);
  EXPECT_GT(car().speed_kmh(), 12.0f);
  EXPECT_EQ(marks.pieces(), 0) << "a full-lock turn at town speed leaves no marks";
  EXPECT_EQ(voice("tyre_squeal"), nullptr) << "nor squeals";
  drive({1.0f, 0.0f, 0.0f, 0.0f}, 3.0f);
  EXPECT_EQ(marks.pieces(), 0) << "straight driving leaves no marks";
  drive({0.0f, 1.0f, 1.0f, 1.0f}, 1.0f);  // brake and handbrake into a full-lock turn
  EXPECT_GT(marks.pieces(), 0);
  ASSERT_NE(voice("tyre_squeal"), nullptr);
  EXPECT_GT(voice("tyre_squeal")->params.gain, 0.05f);
  const float fresh = marks.newest_opacity();
  // Neutral controls let go of the brakes so that the existing marks can age. Half the fade time
  // must take off at least a quarter of the opacity.
  drive({}, marks.fade_s * 0.5f);
  EXPECT_LT(marks.newest_opacity(), fresh * 0.75f);
  // 0.5 and 0.6 make 1.1 fade times in total, enough for the last piece to be removed.
  drive({}, marks.fade_s * 0.6f);
  EXPECT_EQ(marks.pieces(), 0);
  EXPECT_EQ(voice("tyre_squeal"), nullptr);
}

}  // namespace
