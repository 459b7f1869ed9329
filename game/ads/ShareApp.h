#pragma once
// The share button: sends a challenge message through one messenger app (Android share chooser
// limited to that package; on the desktop the bridge opens the messenger's web share link) and pays
// a one-time 500 coins when the app has the focus again. "share" = 1 records the payout; it is
// written before the coins, whose flush makes both durable, so a kill never pays twice.
#include <string>

#include "engine/core/component.h"
#include "engine/core/ref.h"
#include "engine/core/sequence.h"

namespace engine {
class Button;
}

namespace game {

struct ShareLinks {
  std::string android;  // this game's Android store link
  std::string ios;      // this game's iOS store link
};

// The message body sent to the messenger.
std::string share_challenge_text(const ShareLinks& links);

class ShareApp : public engine::Component {
 public:
  engine::Ref<engine::Button> shareButton;
  bool giveReward = false;
  std::string packageName = "com.whatsapp";
  ShareLinks links;

  engine::Sequence ShareTextInAnroid();
  bool processing() const { return isProcessing; }

  void on_start() override;
  void on_focus(bool has_focus) override { isFocus = has_focus; }

 private:
  void ShareText();
  bool CheckIfAppInstalled() const;

  bool isFocus = false;
  bool isProcessing = false;
};

}  // namespace game
