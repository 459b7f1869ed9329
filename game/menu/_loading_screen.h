#pragma once
// A loading screen: each time its object becomes active it loads the scene at _scene_index
// asynchronously and shows the progress on a filled bar and as "N %". The engine reports progress
// up to 0.9 while loading, so 0.9 fills the bar.
#include "engine/core/component.h"
#include "engine/core/ref.h"

namespace engine {
class Text;
class Image;
}  // namespace engine

namespace game {

class _loading_screen : public engine::Component {
 public:
  int _scene_index = 0;
  engine::Ref<engine::Text> _loading_percentage;
  engine::Ref<engine::Image> _loading_bar;

  void on_enable() override;
  engine::Sequence _change_scene();
};

}  // namespace game
