/*
 * Checks how the menu pays coins for a rating, a share and a watched video, and that the promotion
 * picture opens the link that belongs to it. The fixture tests store a returning player, open the
 * menu, tap elements by name, and then compare the coin balance, the stored flags and what the
 * test services recorded. The balance starts at 200, so 700 means one payment of 500 and 450 one
 * of 250. Stored progress is set before the menu opens, and a few frames run after a share or an
 * ad before its result is read.
 */
#include <gtest/gtest.h>

#include "engine/ui/image.h"
#include "game/ads/InHouse_Ads.h"
#include "game/ads/ShareApp.h"
#include "game/progress/pref_keys.h"
#include "menu_fixture.h"
#include "services/ads/test_ad_backend.h"
#include "tests/support/screen_check.h"

namespace menu_test {
namespace {

namespace keys = game::pref_keys;
using Rewards = MenuFixture;

// The whole string is compared, so the blank lines and the space after each colon count too. The
// first link goes under ANDROID, the second under IOS.
TEST(ShareText, ChallengeWithBothStoreLinks) {
  EXPECT_EQ(game::share_challenge_text({"A", "I"}),
            "I challenge you to finish all levels before me. Download the app Right now!.\n\nANDROID: \nA\n\nIOS: \nI");
}

TEST_F(Rewards, RatingPaysOnceAndAlwaysOpensTheStorePage) {
  returning_player();
  open_menu();
  EXPECT_TRUE(visible("RateRewardCoin"));
  tap_ok("RateButton");
  EXPECT_EQ(game::SaveData::Coins(), 700);
  EXPECT_EQ(prefs().get_int(keys::rewardRate), 1);
  EXPECT_FALSE(active("RateRewardCoin"));
  // The second tap opens the page again, hence two recorded addresses, but the stored flag keeps
  // the balance at 700.
  tap_ok("RateButton");
  EXPECT_EQ(game::SaveData::Coins(), 700);
  ASSERT_EQ(services().urls().opened().size(), 2u);
  EXPECT_EQ(services().urls().opened()[1], menu().links.rate);
  // Opening the menu again shows that the badge stays hidden because of the stored flag, not just
  // because of the tap.
  open_menu();
  EXPECT_FALSE(active("RateRewardCoin"));
}

TEST_F(Rewards, SharePaysOnceOnReturnAndHidesTheBadge) {
  returning_player();
  open_menu();
  EXPECT_TRUE(visible("ShareRewardCoin"));
  // Focus has to be gone before the tap. With the focus kept, the share pays within two frames, as
  // the next test shows, and the wait for the return would not be exercised.
  eng().set_focus(false);  // the messenger takes the screen...
  tap_ok("ShareButton");
  auto& bridge = services().android_bridge();
  ASSERT_EQ(bridge.started().size(), 1u);
  // What was started is a chooser, so the message has to be taken out of it before its package,
  // subject and type can be compared.
  const services::android::Intent* send = bridge.started()[0].chooser_target();
  ASSERT_NE(send, nullptr);
  EXPECT_EQ(send->package(), "com.whatsapp");
  EXPECT_EQ(send->extra(services::android::Intent::EXTRA_SUBJECT), "Parvello");
  EXPECT_EQ(send->type(), "text/plain");
  tap("ShareButton");  // ignored while the share is under way
  frames(5);
  EXPECT_EQ(game::SaveData::Coins(), 200);
  EXPECT_EQ(bridge.started().size(), 1u);
  eng().set_focus(true);  // ...and the player comes back
  frames(2);
  EXPECT_EQ(game::SaveData::Coins(), 700);
  EXPECT_EQ(prefs().get_int(keys::share), 1);
  EXPECT_FALSE(active("ShareRewardCoin"));
  // A later share still starts the messenger, so the count rises to 2, but the reward stays at
  // one.
  tap_ok("ShareButton");
  frames(2);
  EXPECT_EQ(game::SaveData::Coins(), 700);
  EXPECT_EQ(bridge.started().size(), 2u);
}

// The first share runs with the reward off and must leave the stored flag at 0; otherwise the
// second one, with the reward on, could not pay the 500.
TEST_F(Rewards, ShareWithoutLosingTheFocusPaysAtOnceAndWithoutTheSettingNothing) {
  returning_player();
  open_menu();
  auto* sharer = engine::find_element(eng(), "ShareButton")->get_component<game::ShareApp>();
  sharer->giveReward = false;
  tap_ok("ShareButton");
  frames(2);
  // The share is over, not still waiting for the focus, so the unchanged 200 is its final result.
  EXPECT_FALSE(sharer->processing());
  EXPECT_EQ(game::SaveData::Coins(), 200);
  EXPECT_EQ(prefs().get_int(keys::share), 0);
  sharer->giveReward = true;
  tap_ok("ShareButton");
  frames(2);
  EXPECT_EQ(game::SaveData::Coins(), 700);
}

// With no installed package to send to, nothing is started, and so nothing is paid either.
TEST_F(Rewards, NoMessengerNoShare) {
  returning_player();
  open_menu();
  services().android_bridge().set_installed_packages({});
  tap_ok("ShareButton");
  frames(2);
  EXPECT_TRUE(services().android_bridge().started().empty());
  EXPECT_EQ(game::SaveData::Coins(), 200);
}

TEST_F(Rewards, FreeCoinsVideoPaysOncePerWatch) {
  add_ads();
  returning_player();
  open_menu();
  seconds(3.0f);  // the test ads load
  tap_ok("FreeCoinsButton");
  // The banner must be up before the video; otherwise the later check that it has gone would pass
  // without proving anything.
  ASSERT_FALSE(screen_check::banner_boxes(eng()).empty()) << "the menu's top banner";
  tap_ok("WatchButton");
  frames(2);
  ASSERT_TRUE(services().ads().showing_full_screen());
  EXPECT_TRUE(screen_check::banner_boxes(eng()).empty()) << "no banner over the video";
  ASSERT_TRUE(services().ads().watch_ad());
  frames(3);
  EXPECT_EQ(game::SaveData::Coins(), 450);
  // The same wait as before the first video, so that a second one can be shown.
  seconds(3.0f);
  tap_ok("WatchButton");
  frames(2);
  ASSERT_TRUE(services().ads().showing_full_screen());
  ASSERT_TRUE(services().ads().close_ad());  // closed early: no reward
  frames(3);
  EXPECT_EQ(game::SaveData::Coins(), 450);
}

TEST_F(Rewards, CrossPromotionRotatesAndOpensTheLinkOnScreen) {
  returning_player();
  open_menu();
  auto* promo = engine::find_element(eng(), "CrossPromoHolder")->get_component<game::InHouse_Ads>();
  auto* image = engine::find_element(eng(), "CrossPromo")->get_component<engine::Image>();
  ASSERT_NE(image->sprite, nullptr);  // a picture at once, not after the first period
  int changes = 0;
  const engine::Image2D* last = image->sprite;
  // Twelve periods cover 90 s of game time. Two periods in a row may end on the same picture, so
  // only more than two changes are asked for.
  for (int period = 0; period < 12; ++period) {
    seconds(7.5f);
    EXPECT_EQ(image->sprite, promo->AdsSprites[static_cast<std::size_t>(promo->shown_index())]);
    if (image->sprite != last) ++changes;
    last = image->sprite;
  }
  EXPECT_GT(changes, 2);
  tap_ok("CrossPromo");
  ASSERT_FALSE(services().urls().opened().empty());
  // The same index picks both the picture and its link, so the opened address has to match the
  // picture on screen at the tap.
  EXPECT_EQ(services().urls().opened().back(), promo->AdsURL[static_cast<std::size_t>(promo->shown_index())]);

  // Hidden, it stops; shown again, it draws at once.
  promo->object().set_active(false);
  EXPECT_FALSE(promo->is_invoking("ChangeAD"));
  promo->object().set_active(true);
  EXPECT_TRUE(promo->is_invoking("ChangeAD"));
}

}  // namespace
}  // namespace menu_test
