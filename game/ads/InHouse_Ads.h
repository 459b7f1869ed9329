#pragma once
// The cross-promotion banner: shows a random picture of another of our games, draws a new one every
// rotationSeconds of game time while active, and opens the store page of the picture on screen when
// tapped. Pictures and links are settings; the pictures are owned by the scene builder and outlive this.
#include <string>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/ref.h"
#include "engine/render/draw2d.h"

namespace engine {
class Image;
}

namespace game {

class InHouse_Ads : public engine::Component {
 public:
  engine::Ref<engine::Image> AdImage;
  std::vector<const engine::Image2D*> AdsSprites;
  std::vector<std::string> AdsURL;
  float rotationSeconds = 7.5f;  // game time between two draws

  void OnAdClick();
  int shown_index() const { return index; }

  void on_enable() override { ChangeAD(); }
  void on_disable() override { cancel_all_invokes(); }

 private:
  void ChangeAD();
  int index = 0;
};

}  // namespace game
