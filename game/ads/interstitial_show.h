#pragma once
// The interstitial show protocol every caller follows:
//   if (!show_interstitial(_ads_manager::Instance(), &SaveData::is_pause_ad)) { fallback... }
// Loaded: raises *flag (when given), shows the ad and sets InterstitalRequested to 0; the step
// waiting behind the ad then runs in the close dispatch. Not loaded (or no façade): requests a new
// interstitial and returns false, and the caller carries on with its own fallback.
namespace game {

class _ads_manager;

bool show_interstitial(_ads_manager* ads, bool* flag = nullptr);

}  // namespace game
