/*
 * Reads the settings file into a Settings that starts out with its struct defaults. parse_settings
 * goes through the sections in turn and leaves the optional feel and audio sections to read_feel
 * and read_audio, which overwrite only what they read. Faults go two ways: a problem withholds the
 * whole value, while a link refused by the link rules is blanked and noted in dropped, and the
 * rest still loads. The small helpers at the top read shapes that JsonView has no reader for, such
 * as a four-part colour or an ordered pair.
 */
#include "content/data/settings_loader.h"

#include <array>

#include "content/data/json_view.h"
#include "services/url/link_rules.h"

namespace content {

namespace {

constexpr int kMaxPrice = 10000000;

// Gives white when the array as a whole is unusable; a single bad component stays at 1 while the
// others are still read.
glm::vec4 rgba(const JsonView& owner, std::string_view key) {
  std::vector<JsonView> parts = owner.array(key, true, 4);
  if (parts.size() != 4) {
    // An empty list was already reported by array(), since it asks for at least four elements. The
    // length is tested again because five elements would satisfy that minimum.
    if (!parts.empty()) owner.fail_at(key, "expected [r, g, b, a], each 0..1");
    return glm::vec4(1.0f);
  }
  glm::vec4 out(1.0f);
  for (int i = 0; i < 4; ++i) {
    const nlohmann::json& j = parts[static_cast<std::size_t>(i)].json();
    if (!j.is_number() || j.get<double>() < 0.0 || j.get<double>() > 1.0) {
      // The problem is recorded on the element's own view, so the message points at the exact
      // component and not just at the colour.
      parts[static_cast<std::size_t>(i)].fail("expected a number in 0 .. 1, got " + json_type_name(j));
    } else {
      out[i] = j.get<float>();
    }
  }
  return out;
}

// A link the opener would refuse is left out (the button it belongs to does nothing), not the file.
std::string url(const JsonView& owner, std::string_view key, Problems& dropped) {
  // The key itself is required, so a missing link is an ordinary problem that refuses the file.
  // Only a link that is present and fails link_problem below is dropped.
  std::string s = owner.text(key);
  if (s.empty()) return s;
  if (auto problem = services::link_problem(s, services::LinkKind::data_link)) {
    // The full pointer is put together by hand, such as /links/this_game, because fail_at would
    // write to the problem list and so refuse the file.
    dropped.push_back({owner.file(), owner.pointer() + "/" + std::string(key), *problem});
    return {};
  }
  return s;
}

// A [low, high] pair with low <= high, each in min..max.
glm::vec2 ordered(const JsonView& owner, std::string_view key, float min, float max) {
  const glm::vec2 v = owner.vec2(key, min, max);
  // Equal ends are accepted. The pair is returned unswapped even when it fails, since the recorded
  // problem withholds the settings anyway.
  if (v.x > v.y) owner.fail_at(key, "expected [low, high] with low <= high");
  return v;
}

// The four groups are required once a feel section exists, although the section itself may be
// absent. Inside them, number() marks a value the file must give, and number_or() one that may be
// left out; the latter passes the current value of out as its fallback, so the default survives.
void read_feel(const JsonView& f, FeelSettings& out) {
  f.only_keys({"driving", "sound", "camera", "hits"});
  if (auto d = f.object("driving")) {
    d->only_keys({"throttle_ramp_s", "reverse_ramp_s", "pedal_floor", "keyboard_steer_per_s",
                  "keyboard_steer_fast_from_kmh"});
    out.throttle_ramp_s = static_cast<float>(d->number("throttle_ramp_s", 0, 10));
    out.reverse_ramp_s = static_cast<float>(d->number("reverse_ramp_s", 0, 10));
    out.pedal_floor = static_cast<float>(d->number_or("pedal_floor", 0, 1, out.pedal_floor));
    out.key_steer_per_s = ordered(*d, "keyboard_steer_per_s", 0.1f, 100.0f);
    out.key_steer_fast_from_kmh = static_cast<float>(d->number("keyboard_steer_fast_from_kmh", 0, 400));
  }
  if (auto s = f.object("sound")) {
    s->only_keys({"engine_pitch", "engine_volume", "engine_decel_volume", "squeal_skid", "squeal_volume", "beep_volume",
                  "impact_ms", "impact_range_db", "debris_from_ms"});
    out.engine_pitch = ordered(*s, "engine_pitch", 0.1f, 8.0f);
    out.engine_volume = ordered(*s, "engine_volume", 0.0f, 1.0f);
    out.engine_decel_volume = static_cast<float>(s->number_or("engine_decel_volume", 0, 1, out.engine_decel_volume));
    out.impact_range_db = static_cast<float>(s->number_or("impact_range_db", 0, 60, out.impact_range_db));
    out.debris_from_ms = static_cast<float>(s->number_or("debris_from_ms", 0, 100, out.debris_from_ms));
    out.squeal_skid = ordered(*s, "squeal_skid", 0.0f, 1.0f);
    out.squeal_volume = static_cast<float>(s->number("squeal_volume", 0, 1));
    out.beep_volume = static_cast<float>(s->number("beep_volume", 0, 1));
    // engine_volume has to be read before this point, as its second value is the ceiling. With
    // [0.3, 0.75] a beep of 0.8 is reported and lowered to 0.75.
    if (out.beep_volume > out.engine_volume.y) {
      s->fail_at("beep_volume", "expected at most the engine at full load (engine_volume's second value)");
      out.beep_volume = out.engine_volume.y;
    }
    out.impact_ms = s->vec3("impact_ms", 0.0f, 100.0f);
    // Neighbouring values may be equal. The default 0.8, 5, 14 passes, while 5, 0.8, 14 is
    // refused.
    if (!(out.impact_ms.x <= out.impact_ms.y && out.impact_ms.y <= out.impact_ms.z)) {
      s->fail_at("impact_ms", "expected [silent below, crash from, full at] in rising order");
    }
  }
  if (auto c = f.object("camera")) {
    c->only_keys({"gap_m", "shake_s", "shake_deg", "result_orbit_radius_m", "result_orbit_height_m",
                  "result_orbit_deg_per_s", "result_car_beside_card"});
    out.result_orbit_radius_m =
        static_cast<float>(c->number_or("result_orbit_radius_m", 2, 50, out.result_orbit_radius_m));
    out.result_orbit_height_m =
        static_cast<float>(c->number_or("result_orbit_height_m", 0.5, 30, out.result_orbit_height_m));
    // The range is signed, so a negative rate turns the orbit the other way and 0 holds it still.
    out.result_orbit_deg_per_s =
        static_cast<float>(c->number_or("result_orbit_deg_per_s", -180, 180, out.result_orbit_deg_per_s));
    // The limit of 0.95 stops short of 1, which would place the car at the screen's edge.
    out.result_car_beside_card =
        static_cast<float>(c->number_or("result_car_beside_card", 0, 0.95, out.result_car_beside_card));
    out.camera_gap_m = static_cast<float>(c->number("gap_m", 0, 20));
    out.shake_s = static_cast<float>(c->number("shake_s", 0, 5));
    out.shake_deg = static_cast<float>(c->number("shake_deg", 0, 30));
  }
  if (auto h = f.object("hits")) {
    h->only_keys({"sparks_from_ms", "sparks_per_hit", "skid_marks_fade_s", "dent_m_per_point", "dent_radius_m",
                  "dent_max_m", "lamp_breaks_from_points", "smoke_from_points"});
    out.sparks_from_ms = static_cast<float>(h->number("sparks_from_ms", 0, 100));
    // Read as a number and then cut to an int, so 40.9 gives 40.
    out.sparks_per_hit = static_cast<int>(h->number_or("sparks_per_hit", 0, 200, out.sparks_per_hit));
    out.skid_marks_fade_s = static_cast<float>(h->number("skid_marks_fade_s", 0.5, 600));
    out.dent_m_per_point = static_cast<float>(h->number_or("dent_m_per_point", 0, 0.1, out.dent_m_per_point));
    out.dent_radius_m = static_cast<float>(h->number_or("dent_radius_m", 0.05, 3, out.dent_radius_m));
    out.dent_max_m = static_cast<float>(h->number_or("dent_max_m", 0, 1, out.dent_max_m));
    out.lamp_breaks_from_points =
        static_cast<float>(h->number_or("lamp_breaks_from_points", 0, 100, out.lamp_breaks_from_points));
    out.smoke_from_points = static_cast<float>(h->number_or("smoke_from_points", 0, 101, out.smoke_from_points));
  }
}

// {"bus": dB, ...} for any of the buses; the ones left out keep `out`'s value.
void read_bus_db(const JsonView& owner, std::string_view key, float min, float max,
                 std::array<float, engine::kAudioBusCount>& out) {
  auto buses = owner.object(key, false);
  if (!buses) return;
  // This list must agree with engine::kAudioBusNames, which the loop below looks up. A bus named
  // only there would have its key reported as unknown.
  buses->only_keys({"effects", "music", "engine", "siren", "ui"});
  for (int i = 0; i < engine::kAudioBusCount; ++i) {
    const char* name = engine::kAudioBusNames[i];
    out[static_cast<std::size_t>(i)] = static_cast<float>(buses->number_or(name, min, max, out[static_cast<std::size_t>(i)]));
  }
}

void read_audio(const JsonView& a, AudioSettings& out) {
  a.only_keys({"bus_db", "duck_db", "duck_s", "synth"});
  read_bus_db(a, "bus_db", -60.0f, 12.0f, out.mix.level_db);
  // Ducking stops at 0 dB, so it can lower a bus or leave it alone but not raise it. The levels
  // above may go to +12 dB, about four times the amplitude.
  read_bus_db(a, "duck_db", -60.0f, 0.0f, out.mix.duck_db);
  // vec2() treats a missing key as a problem, so an optional pair has to be tested with has()
  // first. The pair is attack, then release.
  if (a.has("duck_s")) {
    const glm::vec2 duck = a.vec2("duck_s", 0.0f, 10.0f);
    out.mix.duck_attack_s = duck.x;
    out.mix.duck_release_s = duck.y;
  }
  if (auto s = a.object("synth", false)) {
    s->only_keys({"engine_firing_hz", "engine_noise", "engine_decel_pops_per_s", "squeal_hz", "squeal_noise",
                  "debris_s", "debris_pieces"});
    engine::ClipSynthTuning& t = out.synth;
    t.engine_firing_hz = static_cast<float>(s->number_or("engine_firing_hz", 5, 400, t.engine_firing_hz));
    // Optional in the same way as duck_s; the first number is the plain engine noise and the
    // second the noise under load.
    if (s->has("engine_noise")) {
      const glm::vec2 noise = s->vec2("engine_noise", 0.0f, 1.0f);
      t.engine_noise = noise.x;
      t.engine_load_noise = noise.y;
    }
    t.engine_decel_pops = static_cast<float>(s->number_or("engine_decel_pops_per_s", 0, 100, t.engine_decel_pops));
    t.squeal_hz = static_cast<float>(s->number_or("squeal_hz", 100, 5000, t.squeal_hz));
    t.squeal_noise = static_cast<float>(s->number_or("squeal_noise", 0, 1, t.squeal_noise));
    t.debris_s = static_cast<float>(s->number_or("debris_s", 0.2, 3, t.debris_s));
    t.debris_pieces = s->integer_or("debris_pieces", 1, 64, t.debris_pieces);
  }
}

}  // namespace

Loaded<Settings> parse_settings(const nlohmann::json& root, const std::string& file_label) {
  Loaded<Settings> result;
  JsonView top(root, file_label, "", result.problems);
  top.only_keys(
      {"customisation", "links", "cross_promo", "waits_s", "lighting", "feel", "audio", "total_levels",
       "share_gives_reward"});
  if (!top.is_object()) return result;
  Settings s;
  if (auto c = top.object("customisation")) {
    c->only_keys({"FrontCamberPrice", "RearCamberPrice", "heightPrice", "sensorPrice", "spoilerPrice", "rimPrice",
                  "camber_range_deg", "drop_level_range_m"});
    // Each price list needs at least one entry. Its length is not compared with the number of
    // vehicles or items, which this parser does not know.
    s.customs.FrontCamberPrice = c->int_array("FrontCamberPrice", 0, kMaxPrice, 1);
    s.customs.RearCamberPrice = c->int_array("RearCamberPrice", 0, kMaxPrice, 1);
    s.customs.heightPrice = c->int_array("heightPrice", 0, kMaxPrice, 1);
    s.customs.sensorPrice = c->int_array("sensorPrice", 0, kMaxPrice, 1);
    s.customs.spoilerPrice = c->int_array("spoilerPrice", 0, kMaxPrice, 1);
    s.customs.rimPrice = c->int_array("rimPrice", 0, kMaxPrice, 1);
    glm::vec2 camber = c->vec2("camber_range_deg", -45, 45);
    glm::vec2 drop = c->vec2("drop_level_range_m", -1, 1);
    s.customs.camber_deg = {camber.x, camber.y};
    s.customs.drop_level_m = {drop.x, drop.y};
    // The ends must differ here, unlike in ordered(), so that the slider has some travel.
    if (camber.x >= camber.y) c->fail_at("camber_range_deg", "expected [min, max] with min < max");
    // The stock height is tested only when the ends are in order, so a reversed range gives one
    // problem and not two. The default -0.2 .. 0.05 holds -0.025; a range of 0 .. 0.05 does not
    // and is refused.
    if (drop.x >= drop.y) c->fail_at("drop_level_range_m", "expected [min, max] with min < max");
    else if (-0.025f < drop.x || -0.025f > drop.y) {
      c->fail_at("drop_level_range_m", "expected a range holding the stock ride height -0.025");
    }
  }
  if (auto l = top.object("links")) {
    l->only_keys(
        {"this_game", "maker_page", "promo_game_a", "promo_game_b", "android_share", "ios_share", "share_package"});
    s.links.this_game = url(*l, "this_game", result.dropped);
    s.links.maker_page = url(*l, "maker_page", result.dropped);
    s.links.promo_game_a = url(*l, "promo_game_a", result.dropped);
    s.links.promo_game_b = url(*l, "promo_game_b", result.dropped);
    s.links.android_share = url(*l, "android_share", result.dropped);
    s.links.ios_share = url(*l, "ios_share", result.dropped);
    // This is a package name and not a link, so it skips the link rules.
    s.links.share_package = l->text("share_package");
  }
  for (const JsonView& p : top.array("cross_promo", true, 1)) {
    p.only_keys({"picture", "url"});
    // A banner whose link was dropped is still added, with its picture and an empty url, so code
    // that opens it must expect that.
    s.cross_promo.push_back({p.text("picture"), url(p, "url", result.dropped)});
  }
  if (auto w = top.object("waits_s")) {
    w->only_keys({"intro_logo", "intro_loading", "cross_promo_rotation"});
    s.waits.intro_logo_s = static_cast<float>(w->number("intro_logo", 0, 60));
    s.waits.intro_loading_s = static_cast<float>(w->number("intro_loading", 0, 60));
    // The two splash waits may be 0, but the rotation needs at least half a second between
    // pictures.
    s.waits.cross_promo_rotation_s = static_cast<float>(w->number("cross_promo_rotation", 0.5, 600));
  }
  if (auto g = top.object("lighting")) {
    g->only_keys({"lightColorDay", "lightColorNight", "SkyColorDay", "SkyColorNight", "speed"});
    s.lighting.lightColorDay = rgba(*g, "lightColorDay");
    s.lighting.lightColorNight = rgba(*g, "lightColorNight");
    s.lighting.SkyColorDay = rgba(*g, "SkyColorDay");
    s.lighting.SkyColorNight = rgba(*g, "SkyColorNight");
    s.lighting.speed = g->integer("speed", 1, 1000);
  }
  // Passing false makes the section optional: without it s.feel keeps its defaults and nothing is
  // reported. Audio works the same way.
  if (auto f = top.object("feel", false)) read_feel(*f, s.feel);
  if (auto a = top.object("audio", false)) read_audio(*a, s.audio);
  s.total_levels = top.integer("total_levels", 1, 999);
  s.share_gives_reward = top.boolean("share_gives_reward");
  // dropped is not consulted here, so ok() can be true while links are missing. A caller that
  // wants them mentioned has to look at dropped itself, for instance through log_dropped.
  if (result.problems.empty()) result.value = std::move(s);
  return result;
}

Loaded<Settings> load_settings(const std::string& data_dir) {
  Loaded<Settings> result;
  auto json = read_json_file(join_path(data_dir, kSettingsFile), kSettingsFile, result.problems);
  // A missing or unparsable file ends here, with the reason in problems and no value, so defaults
  // are not put in its place.
  if (!json) return result;
  return parse_settings(*json, kSettingsFile);
}

}  // namespace content
