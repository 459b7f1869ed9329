#include "game/ads/InHouse_Ads.h"

#include <algorithm>

#include "engine/core/engine.h"
#include "engine/ui/image.h"
#include "services/url/url_opener.h"

namespace game {

void InHouse_Ads::ChangeAD() {
  // Only pictures that have a link can be drawn, so the link opened always matches the picture.
  const int count = static_cast<int>(std::min(AdsURL.size(), AdsSprites.size()));
  if (count > 0) {
    index = engine().random().range(0, count);
    if (AdImage) AdImage->sprite = AdsSprites[static_cast<std::size_t>(index)];
  }
  invoke("ChangeAD", rotationSeconds, [this] { ChangeAD(); });
}

void InHouse_Ads::OnAdClick() {
  if (index < 0 || index >= static_cast<int>(AdsURL.size())) return;
  if (auto* opener = engine().get<services::UrlOpener>()) opener->open(AdsURL[static_cast<std::size_t>(index)]);
}

}  // namespace game
