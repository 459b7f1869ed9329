/*
 * Builds the game's systems around one Engine, runs them frame by frame and takes them down again.
 * The constructor creates the systems in dependency order and registers shared objects with the
 * engine through provide(); the scenes are registered next, start() picks the first one, and
 * step() then carries input through the engine to the renderer. Whether window_ exists decides
 * between real and null backends, also when opening a window was tried and failed. Saved progress
 * goes through game::SaveData, which is static and bound to this Runtime's store.
 */
#include "app/runtime.h"

#include <chrono>

#include "app/data_location.h"
#include "app/stop_signal.h"
#include "content/data/quality_loader.h"
#include "content/gameplay/gameplay_scene.h"
#include "content/menu/menu_scene.h"
#include "content/notice/save_notice_overlay.h"
#include "content/splash/splash_scenes.h"
#include "content/ui/theme.h"
#include "engine/audio/audio_system.h"
#include "engine/core/culture.h"
#include "engine/core/log.h"
#include "engine/physics/physics_world.h"
#include "engine/platform/frame_loop.h"
#include "engine/platform/share.h"
#include "engine/platform/window.h"
#include "engine/prefs/data_dir.h"
#include "engine/prefs/prefs_store.h"
#include "engine/render/renderer.h"
#include "engine/ui/culture_digits.h"
#include "engine/ui/ui.h"
#include "game/assists/rumble.h"
#include "game/progress/SaveData.h"
#include "game/progress/pref_keys.h"
#include "game/settings/graphics_quality.h"
#include "kit/touch_controls.h"
#include "services/desktop_services.h"

namespace app {

// Order matters here: the preferences store exists before the graphics quality that takes it, a
// renderer before that too, and the Ui before the check of its font. A missing window or quality
// ladder is logged or recorded and does not stop construction.
Runtime::Runtime(const Options& options) : options_(options) {
  const engine::PlayerDirs dirs = engine::player_dirs(options_.data_dir);
  engine::prepare_player_dirs(dirs);
  data_dir_ = dirs.data;
  game_data_ = find_game_data();
  prefs_ = std::make_unique<engine::PrefsStore>(engine::prefs_file(data_dir_));
  // SaveData works through static functions, so it needs the store's address before scenes or
  // start() use it; the destructor unbinds it again.
  game::SaveData::bind_store(prefs_.get());

  // A headless run gets a fixed seed so that it can be repeated; any other run takes a fresh one
  // from the system.
  engine_ = std::make_unique<engine::Engine>(/*seed=*/options_.headless ? 20261222u : std::random_device{}());
  engine::Engine& eng = *engine_;
  eng.set_quit_allowed(engine::app_may_quit());
  eng.provide<engine::Input>(&input_);
  eng.provide<engine::PrefsStore>(prefs_.get());
  eng.provide<kit::TouchControlsState>(&touch_controls_);

  if (!options_.headless) {
    engine::WindowSettings ws;
    ws.settings_dir = dirs.config;
    // On failure this is null and window_error_ holds the reason, which window_error() hands to
    // callers.
    window_ = engine::Window::open(ws, &window_error_);
    // A run that needs the window says why there is none itself.
    if (!window_ && options_.screenshot.empty())
      engine::log_warning("no window (" + window_error_ + "): running headless");
  } else {
    window_error_ = "--headless opens none";
  }
  if (window_) {
    window_->renderer().install(eng);
    rumble_ = std::make_unique<game::WindowRumble>(*window_);
    eng.provide<game::RumbleOutput>(rumble_.get());
  } else {
    null_renderer_ = std::make_unique<engine::NullRenderer>();
    null_renderer_->install(eng);
  }

  // Exactly one of the two exists by now, so the dereference holds and the graphics ladder works
  // on the same renderer that step() draws with.
  engine::Renderer& renderer = window_ ? window_->renderer() : *null_renderer_;
  content::Loaded<engine::QualityLadder> ladder = content::load_quality(game_data_.string());
  if (ladder.ok()) {
    graphics_ = std::make_unique<game::GraphicsQuality>(std::move(*ladder.value), renderer, *prefs_);
    graphics_->install(eng);
  } else {
    engine::log_warning("graphics ladder not loaded, drawing at the renderer's defaults: " +
                        content::problem_lines(ladder.problems).front());
  }

  physics_ = std::make_unique<engine::PhysicsWorld>(eng);
  physics_->attach();
  // The mode follows window_ and not options_.headless, so a run whose window failed to open gets
  // the null audio mode too.
  audio_ = std::make_unique<engine::AudioSystem>(
      eng, window_ ? engine::AudioSystem::Mode::automatic : engine::AudioSystem::Mode::null);
  audio_->set_data_dir(game_data_.string());
  ui_ = std::make_unique<engine::Ui>(eng);
  if (const engine::Culture& culture = engine::current_culture();
      !(engine::culture_the_font_can_write(culture, ui_->font()) == culture)) {
    engine::log_info("numbers and dates in 0-9: the font has no glyphs for " + std::string(culture.name()) +
                     "'s own digits");
    // Swaps only the digits when the font cannot write the culture's own; the rest of the culture
    // stays. This needs ui_, which supplies the font.
    engine::set_current_culture(culture.with_latin_digits());
  }
  ui_->set_min_touch_size(content::touch::kMinTarget);
  content::build_save_notice(eng);

  services::DesktopServicesConfig sc;
  // The services write under the player's state folder but read their settings from the game's
  // data.
  sc.data_dir = dirs.state;
  sc.settings_dir = game_data_;
  sc.ads_mode = services::parse_ad_fill_mode(options_.ads);
  services_ = std::make_unique<services::DesktopServices>(eng, sc);
  services_->install();
  // Links reach the desktop's browser only from a window a player drives: a headless or scripted
  // run (tests, CI, scenarios, the autopilot) records each link and logs it instead.
  const bool scripted = !options_.scenario.empty() || options_.autopilot || options_.demo;
  if (window_ && !scripted) {
    services_->urls().set_platform_open([](const std::string& url) { return engine::open_url(url); });
    services_->android_bridge().set_platform_share([](const std::string& text) { return engine::share_text(text); });
  }
}

Runtime::~Runtime() {
  // Scenes go first, while the systems their components reach still exist; then the systems, in
  // the reverse order of their creation; the engine last, since every system holds it.
  engine_->shutdown();
  services_.reset();
  ui_.reset();
  audio_.reset();
  physics_.reset();
  graphics_.reset();
  null_renderer_.reset();
  rumble_.reset();
  window_.reset();
  engine_.reset();
  // Flushed after the systems are gone, so that values they stored while shutting down are still
  // written.
  prefs_->flush();
  // prefs_ is destroyed after this body ends; clearing the static binding keeps SaveData from
  // pointing at a freed store.
  game::SaveData::bind_store(nullptr);
}

void Runtime::register_game_scenes() {
  // Build order: the menu loads the gameplay scene at its own position + 1, and the gameplay scene
  // returns to the position - 1.
  engine::Engine& eng = *engine_;
  // Copied into each builder by value, since the engine keeps the lambdas after this function has
  // returned.
  const std::filesystem::path data = game_data_;
  eng.register_scene("Intro", [data](engine::Scene& s) { content::build_intro_scene(s, data); });
  eng.register_scene("Splash", [data](engine::Scene& s) { content::build_splash_scene(s, data); });
  eng.register_scene("MainMenu", [data](engine::Scene& s) { content::build_menu_scene(s, data.string()); });
  eng.register_scene("GamePlay", [data](engine::Scene& s) { content::build_gameplay_scene(s, data.string()); });
}

// --vehicle has an effect only together with --level. Without a level, --skip-splash falls through
// to scene 0 when no menu is registered, and an empty scene list gives false.
bool Runtime::start() {
  engine::Engine& eng = *engine_;
  if (options_.level) {
    const int gameplay = eng.scene_index("GamePlay");
    if (gameplay < 0) {
      engine::log_error("the gameplay scene is not part of this build");
      return false;
    }
    // Set before the load, because the gameplay scene gets no level as an argument.
    game::SaveData::_current_level_selected = *options_.level;
    if (options_.vehicle) drive_vehicle(*options_.vehicle);
    // A level other than the tutorial is played as a normal level, as after the first run.
    if (*options_.level > 0 && game::SaveData::tutorial() == 0) game::SaveData::set_tutorial(1);
    return eng.load_scene(gameplay);
  }
  if (options_.skip_splash && eng.scene_index("MainMenu") >= 0) return eng.load_scene("MainMenu");
  return eng.scene_count() > 0 && eng.load_scene(0);
}

void Runtime::step(float real_delta_seconds) {
  engine::Engine& eng = *engine_;
  const auto started = std::chrono::steady_clock::now();
  // A stop signal becomes an ordinary quit request, so the loop ends through running() and the
  // destructor still flushes the preferences.
  if (stop_signal() != 0) eng.request_quit();
  if (window_) window_->pump_events(eng, input_);
  // Compares with the previous frame so that the store is told once per loss of focus, not on each
  // unfocused frame. It comes after pump_events(), which can change the focus.
  if (had_focus_ && !eng.has_focus()) prefs_->on_focus_lost();
  had_focus_ = eng.has_focus();

  eng.tick(real_delta_seconds);
  // Uses the unscaled delta, so slowing or pausing game time does not hold back saving.
  prefs_->tick(eng.time().unscaled_delta);

  const engine::DrawList2D* overlay = ui_ ? &ui_->draw_list() : nullptr;
  if (window_) {
    window_->render(eng, eng.interpolation_alpha(), overlay);
    window_->present();
    if (graphics_) {
      // Measures from the top of step() to after present(), so event handling and the engine's
      // tick count as well as drawing.
      graphics_->frame(std::chrono::duration<float>(std::chrono::steady_clock::now() - started).count());
    }
  } else {
    null_renderer_->render(eng, eng.interpolation_alpha(), overlay);
  }
  // Must stay last: the tick has to see this frame's edges first. Input set between two steps, as
  // the scenario runner does, is then seen by the next one.
  input_.begin_frame();
}

// An index of 3 marks vehicle 3 as owned and selects it; 0 is selected without an ownership mark.
void drive_vehicle(int index) {
  if (index > 0) game::SaveData::store().set_int(game::pref_keys::vehicle_owned(index), 1);
  game::SaveData::set_Vehicle_Selected(index);
}

}  // namespace app
