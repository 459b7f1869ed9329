/*
 * Shows the interstitial if one is loaded, and otherwise requests one and reports false.
 */
#include "game/ads/interstitial_show.h"

#include "game/ads/_ads_manager.h"

namespace game {

bool show_interstitial(_ads_manager* ads, bool* flag) {
  if (!ads) return false;
  if (!ads->interstitial || !ads->interstitial->is_loaded()) {
    ads->RequestInterstitial();
    return false;
  }
  // Raised before show(), so whatever show() sets off already sees it.
  if (flag) *flag = true;
  ads->interstitial->show();
  _ads_manager::InterstitalRequested = 0;
  return true;
}

}  // namespace game
