/*
 * Builds the UI for test ads once and then, on each late update, makes it match what the backend
 * reports. The view keeps no ad state of its own: banners map by index onto a pool of strips, and
 * one screen serves interstitials and rewarded videos alike. Input flows back through the Close
 * button, which asks the backend to close the ad; the screen then hides when a later update finds
 * no full-screen ad.
 */
#include "services/ads/test_ad_view.h"

#include <cmath>
#include <string>

#include "engine/core/engine.h"
#include "engine/core/scene_object.h"
#include "engine/ui/ui_build.h"
#include "services/ads/test_ad_backend.h"

namespace services {

namespace {
// Above every canvas the game builds.
constexpr int kSortOrder = 10000;
const glm::vec4 kStripColor{0.95f, 0.85f, 0.2f, 1.0f};
const glm::vec4 kScreenColor{0.08f, 0.08f, 0.1f, 0.97f};

// Anchors are fractions of the parent with y growing downwards, so top is y 0 and bottom is y 1.
glm::vec2 anchor_of(AdPosition p) {
  switch (p) {
    case AdPosition::top: return {0.5f, 0.0f};
    case AdPosition::bottom: return {0.5f, 1.0f};
    case AdPosition::top_left: return {0.0f, 0.0f};
    case AdPosition::top_right: return {1.0f, 0.0f};
    case AdPosition::bottom_left: return {0.0f, 1.0f};
    case AdPosition::bottom_right: return {1.0f, 1.0f};
    case AdPosition::center: return {0.5f, 0.5f};
  }
  return {0.5f, 0.0f};
}

// The update runs every frame, so set_active() is called only on a real change.
void set_active(engine::SceneObject& o, bool active) {
  if (o.active_self() != active) o.set_active(active);
}
}  // namespace

TestAdView::TestAdView(TestAdBackend& backend) : backend_(&backend), backend_life_(backend.life()) {}

void TestAdView::on_create() {
  canvas_ = object().get_component<engine::Canvas>();
  // The canvas may be absent, so it is tested here and again before each use.
  if (canvas_) {
    canvas_->sort_order = kSortOrder;
    canvas_->blocks_input = false;
  }
  engine::UiRect& screen = engine::make_panel(object(), "TestAdScreen");
  screen_ = &screen.object();
  engine::Image& back = screen_->add_component<engine::Image>();
  back.color = kScreenColor;
  title_ = &engine::make_text(*screen_, "TestAdTitle", {0.5f, 0.3f}, {900.0f, 120.0f}, {0.0f, 0.0f}, "Test ad", 56.0f);
  countdown_ = &engine::make_text(*screen_, "TestAdCountdown", {0.5f, 0.5f}, {900.0f, 80.0f}, {0.0f, 0.0f}, "", 32.0f);
  engine::Button& close =
      engine::make_button(*screen_, "TestAdClose", {1.0f, 0.0f}, {160.0f, 64.0f}, {-100.0f, 52.0f}, "Close");
  // The button can outlive the backend, so the life token is checked before the pointer is used.
  close.on_click.add([this] {
    if (!backend_life_.expired()) backend_->close_ad();
  });
  close_ = &close.object();
  // Hidden until show_full_screen() finds an ad to show.
  screen_->set_active(false);
}

// Strips are created on demand, up to and including index, and kept for reuse. With one strip
// built, index 2 adds "TestAdBanner1" and "TestAdBanner2". The returned reference is to the scene
// object, not to the vector's slot, so later growth of the vector does not affect it.
engine::SceneObject& TestAdView::banner_strip(std::size_t index) {
  while (strips_.size() <= index) {
    const std::string name = "TestAdBanner" + std::to_string(strips_.size());
    engine::Image& strip = engine::make_image(object(), name, {0.5f, 0.0f}, {320.0f, 50.0f}, {0.0f, 0.0f}, kStripColor);
    engine::make_text(strip.object(), "Text", {0.5f, 0.5f}, {300.0f, 40.0f}, {0.0f, 0.0f}, "Test ad", 22.0f).color = {
        0.1f, 0.1f, 0.1f, 1.0f};
    strips_.push_back(&strip.object());
  }
  return *strips_[index];
}

void TestAdView::on_late_update() {
  if (backend_life_.expired()) return;
  show_banners();
  show_full_screen();
}

void TestAdView::show_banners() {
  // Clearing the list for a full-screen ad makes the first loop do nothing and the last one hide
  // each strip.
  TestAdViews views = backend_->views();
  // A full-screen ad covers everything, the banners too.
  if (views.full_screen.kind != FullScreenKind::none) views.banners.clear();
  for (std::size_t i = 0; i < views.banners.size(); ++i) {
    const BannerStripView& b = views.banners[i];
    engine::SceneObject& strip = banner_strip(i);
    const glm::vec2 anchor = anchor_of(b.position);
    // Size and place are set again each frame, because a strip belongs to an index rather than to
    // one banner and may serve another after a removal.
    strip.get_component<engine::UiRect>()->place(
        anchor, anchor, {static_cast<float>(b.size.width), static_cast<float>(b.size.height)}, {0.0f, 0.0f});
    set_active(strip, true);
  }
  // Switches off the strips left over: with three built and one banner now visible, strips 1 and 2
  // are hidden.
  for (std::size_t i = views.banners.size(); i < strips_.size(); ++i) set_active(*strips_[i], false);
}

void TestAdView::show_full_screen() {
  const FullScreenView v = backend_->views().full_screen;
  const bool showing = v.kind != FullScreenKind::none;
  set_active(*screen_, showing);
  // Touches are taken only while an ad shows; otherwise they must reach the game's canvases below.
  if (canvas_) canvas_->blocks_input = showing;
  if (!showing) return;
  if (v.kind == FullScreenKind::interstitial) {
    title_->set_text("Test ad");
    countdown_->set_text("");
    set_active(*close_, v.close_visible);
    return;
  }
  title_->set_text("Test ad: rewarded video");
  // Rounded up so the countdown does not reach 0 early: 5 s long with 3.2 s elapsed leaves 1.8,
  // shown as 2. The clamp holds it at 0 past the end.
  const int left = static_cast<int>(std::ceil(std::max(0.0f, v.length_s - v.elapsed_s)));
  countdown_->set_text(v.watched ? "Reward earned" : "Reward in " + std::to_string(left) + " s");
  set_active(*close_, true);
}

void add_test_ad_view(engine::Engine& engine, TestAdBackend& backend) {
  // The view goes on the canvas's own object, because on_create() looks for the Canvas there.
  engine::Canvas& canvas = engine::make_canvas(engine.persistent_scene(), "TestAds", kSortOrder);
  canvas.object().add_component<TestAdView>(backend);
}

}  // namespace services
