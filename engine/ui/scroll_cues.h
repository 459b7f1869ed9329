#pragma once
// Shows that a vertical scroll view holds more than it shows: a fade over each cut edge while
// content lies beyond it, and a scroll bar whose thumb is as tall as the shown share of the content
// and sits where the view stands. The fades and the bar are elements drawn over the view (not inside
// it, so they never scroll away); a list that fits shows none of them.
#include "engine/core/component.h"
#include "engine/core/ref.h"

namespace engine {

class ScrollView;
class SceneObject;
class UiRect;

class ScrollCues : public Component {
 public:
  Ref<ScrollView> view;
  Ref<SceneObject> bar;  // the track
  Ref<UiRect> thumb;     // a child of the track, stretched across its width
  Ref<SceneObject> fade_top;
  Ref<SceneObject> fade_bottom;
  float min_thumb_share = 0.1f;  // of the track, so a long list keeps a thumb one can see

  void on_late_update() override;
};

}  // namespace engine
