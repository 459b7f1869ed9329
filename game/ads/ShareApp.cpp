/*
 * Runs the share button from tap to payout. The click leads to ShareText, which starts the
 * ShareTextInAnroid sequence only if none is in progress and the target package is installed. The
 * sequence hands the message to the platform through the bridge, waits on the focus flag that
 * on_focus keeps current, and then settles the reward in the saved data.
 */
#include "game/ads/ShareApp.h"

#include "engine/core/engine.h"
#include "engine/prefs/prefs_store.h"
#include "engine/ui/button.h"
#include "game/menu/MainMenu.h"
#include "game/menu/coins.h"
#include "game/progress/SaveData.h"
#include "game/progress/pref_keys.h"
#include "services/android/android_bridge.h"

namespace game {

std::string share_challenge_text(const ShareLinks& links) {
  return "I challenge you to finish all levels before me. Download the app Right now!.\n\nANDROID: \n" + links.android +
         "\n\nIOS: \n" + links.ios;
}

void ShareApp::on_start() {
  // The focus state as last reported; a run that starts focused has had no report yet.
  isFocus = engine().has_focus();
  if (shareButton) shareButton->on_click.add([this] { ShareText(); });
}

void ShareApp::ShareText() {
  // isProcessing stays set until the focus wait ends, so further taps meanwhile start no second
  // sequence.
  if (!isProcessing && CheckIfAppInstalled()) start_sequence(ShareTextInAnroid());
}

// Without a bridge the answer is false, so a tap then does nothing. Otherwise the installed
// packages are searched for an exact name match.
bool ShareApp::CheckIfAppInstalled() const {
  auto* bridge = engine().get<services::android::AndroidBridge>();
  if (!bridge) return false;
  const services::android::PackageList list = bridge->currentActivity().getPackageManager().getInstalledPackages(1);
  for (int i = 0; i < list.size(); ++i) {
    if (list.get(i).packageName == packageName) return true;
  }
  return false;
}

engine::Sequence ShareApp::ShareTextInAnroid() {
  using services::android::Intent;
  isProcessing = true;
  if (auto* bridge = engine().get<services::android::AndroidBridge>()) {
    Intent send;
    send.setAction(Intent::ACTION_SEND);
    send.setType("text/plain");
    send.putExtra(Intent::EXTRA_SUBJECT, "Parvello");
    send.putExtra(Intent::EXTRA_TEXT, share_challenge_text(links));
    // Naming the package limits the intent to the app that CheckIfAppInstalled looked for.
    send.setPackage(packageName);
    bridge->currentActivity().startActivity(Intent::createChooser(send, "Share your high score"));
  }
  // Suspends here across frames; the flag is cleared only afterwards, which makes the button
  // usable again.
  co_await engine::wait_until([this] { return isFocus; });
  isProcessing = false;
  auto* prefs = &SaveData::store();
  // With giveReward off, the share mark stays untouched, so the one payout is still available to a
  // button that has it on.
  if (prefs->get_int(pref_keys::share) == 0 && giveReward) {
    prefs->set_int(pref_keys::share, 1);
    SaveData::set_Coins(add_reward(SaveData::Coins(), 500));
    // The menu may not exist when the sequence resumes, so both it and its coin object are tested.
    if (MainMenu* menu = MainMenu::instance.get(); menu && menu->shareRewardCoin)
      menu->shareRewardCoin->set_active(false);
  }
}

}  // namespace game
