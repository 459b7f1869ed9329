#include "content/data/settings_loader.h"

#include "content/data/json_view.h"

namespace content {

namespace {

constexpr int kMaxPrice = 10000000;

glm::vec4 rgba(const JsonView& owner, std::string_view key) {
  std::vector<JsonView> parts = owner.array(key, true, 4);
  if (parts.size() != 4) {
    if (!parts.empty()) owner.fail_at(key, "expected [r, g, b, a], each 0..1");
    return glm::vec4(1.0f);
  }
  glm::vec4 out(1.0f);
  for (int i = 0; i < 4; ++i) {
    const nlohmann::json& j = parts[static_cast<std::size_t>(i)].json();
    if (!j.is_number() || j.get<double>() < 0.0 || j.get<double>() > 1.0) {
      parts[static_cast<std::size_t>(i)].fail("expected a number in 0 .. 1, got " + json_type_name(j));
    } else {
      out[i] = j.get<float>();
    }
  }
  return out;
}

std::string url(const JsonView& owner, std::string_view key) {
  std::string s = owner.text(key);
  if (!s.empty() && s.rfind("https://", 0) != 0 && s.rfind("market://", 0) != 0) {
    owner.fail_at(key, "expected a link starting with https:// or market://");
  }
  return s;
}

}  // namespace

Loaded<Settings> parse_settings(const nlohmann::json& root, const std::string& file_label) {
  Loaded<Settings> result;
  JsonView top(root, file_label, "", result.problems);
  top.only_keys({"customisation", "links", "cross_promo", "waits_s", "lighting", "total_levels", "share_gives_reward"});
  if (!top.is_object()) return result;
  Settings s;
  if (auto c = top.object("customisation")) {
    c->only_keys({"FrontCamberPrice", "RearCamberPrice", "heightPrice", "sensorPrice", "spoilerPrice", "rimPrice",
                  "camber_range_deg", "drop_level_range_m"});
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
    if (camber.x >= camber.y) c->fail_at("camber_range_deg", "expected [min, max] with min < max");
    if (drop.x >= drop.y) c->fail_at("drop_level_range_m", "expected [min, max] with min < max");
    else if (-0.025f < drop.x || -0.025f > drop.y) {
      c->fail_at("drop_level_range_m", "expected a range holding the stock ride height -0.025");
    }
  }
  if (auto l = top.object("links")) {
    l->only_keys({"this_game", "maker_page", "promo_game_a", "promo_game_b", "android_share", "ios_share",
                  "share_package"});
    s.links.this_game = url(*l, "this_game");
    s.links.maker_page = url(*l, "maker_page");
    s.links.promo_game_a = url(*l, "promo_game_a");
    s.links.promo_game_b = url(*l, "promo_game_b");
    s.links.android_share = url(*l, "android_share");
    s.links.ios_share = url(*l, "ios_share");
    s.links.share_package = l->text("share_package");
  }
  for (const JsonView& p : top.array("cross_promo", true, 1)) {
    p.only_keys({"picture", "url"});
    s.cross_promo.push_back({p.text("picture"), url(p, "url")});
  }
  if (auto w = top.object("waits_s")) {
    w->only_keys({"intro_logo", "intro_loading", "cross_promo_rotation"});
    s.waits.intro_logo_s = static_cast<float>(w->number("intro_logo", 0, 60));
    s.waits.intro_loading_s = static_cast<float>(w->number("intro_loading", 0, 60));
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
  s.total_levels = top.integer("total_levels", 1, 999);
  s.share_gives_reward = top.boolean("share_gives_reward");
  if (result.problems.empty()) result.value = std::move(s);
  return result;
}

Loaded<Settings> load_settings(const std::string& data_dir) {
  Loaded<Settings> result;
  auto json = read_json_file(join_path(data_dir, kSettingsFile), kSettingsFile, result.problems);
  if (!json) return result;
  return parse_settings(*json, kSettingsFile);
}

}  // namespace content
