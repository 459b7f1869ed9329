/*
 * Builds the studio card and the title card in code, each on its own canvas under a camera that
 * clears to navy. Both builders go the same way: read the waits, lay out images and texts, give
 * the moving ones an Animator through pop_in, then hand the wait to a loader component on an
 * object of its own. The title card feeds the same wait to a small timer that fills its loading
 * bar, and the studio card also sets up the ad manager.
 */
#include "content/splash/splash_scenes.h"

#include <cmath>

#include "content/data/settings_loader.h"
#include "content/ui/theme.h"
#include "content/ui/widgets.h"
#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/render/camera.h"
#include "engine/ui/animator.h"
#include "engine/ui/image.h"
#include "engine/ui/text.h"
#include "engine/ui/ui_build.h"
#include "game/ads/_ads_manager.h"
#include "game/ads/ad_ids.h"
#include "game/menu/Inro.h"
#include "game/menu/introLoader.h"

namespace content {
namespace {

using namespace colour;

// Seconds each card stays up: logo_s is used by the intro scene, loading_s by the splash scene.
struct SplashWaits {
  float logo_s = 3.0f;
  float loading_s = 3.0f;
};

SplashWaits read_waits(const std::filesystem::path& data_dir) {
  SplashWaits w;
  auto loaded = load_settings(data_dir);
  // Settings that fail to load are logged and not fatal: both cards then keep the 3 s set in the
  // struct.
  if (!loaded.value) {
    engine::log_warning("settings unreadable, splash screens use their default waits");
    return w;
  }
  w.logo_s = loaded.value->waits.intro_logo_s;
  w.loading_s = loaded.value->waits.intro_loading_s;
  return w;
}

void add_clear_camera(engine::Scene& scene) {
  auto& cam = scene.create_object("Camera").add_component<engine::Camera>();
  cam.clear = engine::CameraClear::color;
  cam.clear_color = kNavy;
}

// Rises and fades in once.
void pop_in(engine::SceneObject& object, float delay_s) {
  auto& animator = object.add_component<engine::Animator>();
  engine::AnimatorState hold;
  hold.name = "hold";
  hold.duration = delay_s;
  // Alpha 0 at both ends keeps the object hidden through its delay. Without this state it would
  // start its fade at once, and the staggered entrances would fall together.
  hold.from_alpha = hold.to_alpha = 0.0f;
  hold.next = "in";
  animator.states.push_back(hold);
  engine::AnimatorState in = engine::fade_in_state("in", 0.6f);
  // y grows downward on the canvas, so the object starts 24 px below its place and moves up as it
  // fades.
  in.from_offset = {0.0f, 24.0f};
  animator.states.push_back(in);
  // The states are linked by name: playback starts at "hold", whose next leads to "in", so a
  // renamed state must be changed here or in hold.next too.
  animator.default_state = "hold";
}

}  // namespace

void build_intro_scene(engine::Scene& scene, const std::filesystem::path& data_dir) {
  const SplashWaits waits = read_waits(data_dir);
  add_clear_camera(scene);
  auto& canvas = engine::make_canvas(scene, "IntroCanvas");
  auto& root = canvas.object();
  engine::make_panel(root, "Background").object().add_component<engine::Image>(kNavy);

  // The ring and both lights hang under one rect, so a single pop_in moves them as a group.
  auto& badge = engine::make_rect(root, "Badge", {0.5f, 0.42f}, {220, 220});
  engine::make_image(badge.object(), "Ring", {0.5f, 0.5f}, {220, 220}, {0, 0}, kWhite, engine::ImageShape::ring);
  // Each light is 70 wide and sits 38 off centre, so the left one covers -73 to -3 and the right
  // one 3 to 73, with a gap of 6 between them.
  engine::make_image(badge.object(), "Left", {0.5f, 0.5f}, {70, 110}, {-38, 0}, kPoliceBlue,
                     engine::ImageShape::rounded_rect);
  engine::make_image(badge.object(), "Right", {0.5f, 0.5f}, {70, 110}, {38, 0}, kPoliceRed,
                     engine::ImageShape::rounded_rect);
  pop_in(badge.object(), 0.1f);

  auto& studio = engine::make_text(root, "Studio", {0.5f, 0.72f}, {900, 80}, {0, 0}, "PARVELLO STUDIO", 56.0f);
  studio.bold = true;
  studio.color = kWhite;
  pop_in(studio.object(), 0.4f);

  scene.create_object("IntroLoader").add_component<game::introLoader>().LoadingTime = waits.logo_s;
  scene_fade_in(scene);
  // The ad facade lives for the whole run from the first scene on (it moves itself to the
  // persistent objects), so ads can load while the splash screens show.
  if (!game::_ads_manager::Instance(scene.engine())) {
    // Added only while the engine has no instance, so building the intro again does not make a
    // second manager.
    scene.create_object("AdsManager").add_component<game::_ads_manager>(game::load_ad_ids(data_dir / "ads.json"));
  }
}

void build_splash_scene(engine::Scene& scene, const std::filesystem::path& data_dir) {
  const SplashWaits waits = read_waits(data_dir);
  add_clear_camera(scene);
  auto& canvas = engine::make_canvas(scene, "SplashCanvas");
  auto& root = canvas.object();
  engine::make_panel(root, "Background").object().add_component<engine::Image>(glm::vec4(0.06f, 0.1f, 0.22f, 1.0f));
  // Light-bar stripes across the top, as on the car, each over half the width of any window.
  engine::UiRect& blue = engine::make_panel(root, "StripeBlue");
  // Both stripes hang from the top edge, where offset_max.y alone gives the height of 18. The
  // split at anchor 0.5 scales with the window: at 1280 wide each stripe gets 640.
  blue.anchor_max = {0.5f, 0.0f};
  blue.offset_max = {0.0f, 18.0f};
  blue.object().add_component<engine::Image>(kPoliceBlue);
  engine::UiRect& red = engine::make_panel(root, "StripeRed");
  red.anchor_min = {0.5f, 0.0f};
  red.anchor_max = {1.0f, 0.0f};
  red.offset_max = {0.0f, 18.0f};
  red.object().add_component<engine::Image>(kPoliceRed);

  auto& title = engine::make_text(root, "Title", {0.5f, 0.36f}, {1100, 120}, {0, 0}, "POLICE PARKING", 88.0f);
  title.bold = true;
  title.color = kWhite;
  pop_in(title.object(), 0.0f);
  auto& tagline =
      engine::make_text(root, "Tagline", {0.5f, 0.5f}, {1000, 50}, {0, 0}, "Drive. Park. Protect the city.", 30.0f);
  tagline.color = {0.75f, 0.82f, 1.0f, 1.0f};
  pop_in(tagline.object(), 0.3f);

  engine::make_image(root, "BarBack", {0.5f, 0.78f}, {620, 22}, {0, 0}, {1, 1, 1, 0.15f},
                     engine::ImageShape::rounded_rect);
  auto& bar = engine::make_image(root, "BarFill", {0.5f, 0.78f}, {620, 22}, {0, 0}, kPoliceBlue,
                                 engine::ImageShape::rounded_rect);
  bar.fill_method = engine::FillMethod::horizontal;
  bar.set_fill_amount(0.0f);
  engine::make_text(root, "Hint", {0.5f, 0.86f}, {900, 40}, {0, 0},
                    "Tip: all four corners must stay inside the bay until the gauge fills.", 22.0f)
      .color = {0.8f, 0.85f, 0.95f, 1.0f};

  // The bar shows the splash wait running out.
  struct BarTimer : engine::Component {
    engine::Ref<engine::Image> bar;
    float duration = 1.0f;
    float elapsed = 0.0f;
    void on_update() override {
      elapsed += engine().time().delta;
      // The image is looked up through its Ref each frame and skipped once gone. With a wait of 3
      // s, 1.5 s elapsed gives a fill of 0.5; a wait of zero or less shows a full bar instead of
      // dividing by it.
      if (engine::Image* b = bar.get()) b->set_fill_amount(duration > 0.0f ? elapsed / duration : 1.0f);
    }
  };
  scene_fade_in(scene);
  auto& loader = scene.create_object("SplashLoader");
  loader.add_component<game::Inro>().loadingTime = waits.loading_s;
  auto& timer = loader.add_component<BarTimer>();
  timer.bar = &bar;
  // Must be the same wait the loader above received, or the bar and the change of scene would
  // drift apart.
  timer.duration = waits.loading_s;
}

}  // namespace content
