#pragma once
// Draws the desktop test ads with the engine's UI, on a canvas above every other one, kept in the
// persistent scene: a strip labelled "Test ad" for each visible banner, in its slot, and the
// full-screen screen of an interstitial (its "Close" button after the wait) or of a rewarded video
// (a countdown; "Close" at any time, paying only after the end). While a full-screen ad shows, the
// canvas takes every touch and no banner strip is drawn over it. Element names, for taps in tests and scenarios: "TestAdScreen",
// "TestAdTitle", "TestAdCountdown", "TestAdClose", "TestAdBanner0".. with a "Text" child.
#include <memory>
#include <vector>

#include "engine/core/component.h"

namespace engine {
class Canvas;
class Engine;
class SceneObject;
class Text;
}  // namespace engine

namespace services {

class TestAdBackend;

class TestAdView : public engine::Component {
 public:
  explicit TestAdView(TestAdBackend& backend);
  void on_create() override;
  void on_late_update() override;

 private:
  void show_banners();
  void show_full_screen();
  engine::SceneObject& banner_strip(std::size_t index);

  TestAdBackend* backend_;
  std::weak_ptr<char> backend_life_;
  engine::Canvas* canvas_ = nullptr;
  std::vector<engine::SceneObject*> strips_;
  engine::SceneObject* screen_ = nullptr;
  engine::Text* title_ = nullptr;
  engine::Text* countdown_ = nullptr;
  engine::SceneObject* close_ = nullptr;
};

// Adds the view to the engine's persistent scene; needs the engine's Ui.
void add_test_ad_view(engine::Engine& engine, TestAdBackend& backend);

}  // namespace services
