/*
 * Exercises the garage shop from the player's taps down to stored keys, coin balance and the parts
 * shown on the car model. Cars are bought straight from their buy button, while parts go through a
 * dialog that asks first; too few coins opens the lock panel instead. A part is previewed on the
 * model as soon as it is chosen, but its key is written only by the purchase, and a slider already
 * paid for stores each later move at once. The tests set coins and ownership before opening the
 * menu, then follow the garage, the customize button and a tab in that order.
 */
#include <gtest/gtest.h>

#include "engine/core/culture.h"
#include "engine/physics/configurable_joint.h"
#include "engine/ui/image.h"
#include "engine/ui/slider.h"
#include "game/garage/Customs.h"
#include "game/garage/PriceLook.h"
#include "game/progress/pref_keys.h"
#include "kit/vehicle_controller.h"
#include "menu_fixture.h"

namespace menu_test {
namespace {

namespace keys = game::pref_keys;

class Shop : public MenuFixture {
 protected:
  void SetUp() override {
    MenuFixture::SetUp();
    // Prices on the parts are written with the culture's digit grouping, so the culture is fixed
    // here for texts such as "6,000" to match on every machine.
    engine::set_current_culture(engine::Culture::en_us());
  }
  game::Customs& customs() { return *menu().object().get_component<game::Customs>(); }
  // Follows Vehicle_index, so after browsing this is the car now on show, not the one the test
  // began with.
  engine::SceneObject& model() {
    return *menu()._vehicles->child(static_cast<std::size_t>(game::SaveData::Vehicle_index));
  }
  kit::VehicleController& car() { return *model().get_component<kit::VehicleController>(); }
  // The order is fixed: each tap reveals the button that the next one needs.
  void open_page(const std::string& tab) {
    tap_ok("GarageButton");
    tap_ok("CustomizeButton");
    tap_ok(tab);
  }
  // The two taps of a sale: the buy button asks, the dialog's button confirms.
  void buy(const std::string& buy_button) {
    tap_ok(buy_button);
    // With too few coins the lock panel opens instead and this fails. The ASSERT ends only this
    // helper, not the test that called it.
    ASSERT_TRUE(visible("ConfirmBuyPanel"));
    tap_ok("ConfirmBuy");
  }
};

// The balance equals the price exactly: 5000 - 5000 leaves 0, and the car is both owned and
// selected without a further tap.
TEST_F(Shop, BuyingACarWithEnoughCoinsOwnsAndSelectsIt) {
  returning_player(5000);
  open_menu();
  tap_ok("GarageButton");
  tap_ok("Next");
  EXPECT_EQ(text("BuyButton/Face/Price"), "5000");  // plain digits on the car's buy button
  tap_ok("BuyButton");
  EXPECT_EQ(game::SaveData::Coins(), 0);
  EXPECT_EQ(game::SaveData::VEHICLE(), 1);
  EXPECT_EQ(game::SaveData::Vehicle_Selected(), 1);
  EXPECT_TRUE(visible("SelectButton"));
  EXPECT_FALSE(active("BuyButton"));
  // Called directly because the buy button is no longer active.
  menu().BUY();  // a repeated buy of an owned car charges nothing
  EXPECT_EQ(game::SaveData::Coins(), 0);
}

// One coin short of the 5000 that car 1 costs, which pins down the other side of the limit.
TEST_F(Shop, TooFewCoinsShowsTheLockPanelAndChangesNothing) {
  returning_player(4999);
  open_menu();
  tap_ok("GarageButton");
  tap_ok("Next");
  tap_ok("BuyButton");
  EXPECT_TRUE(visible("LockPanel"));
  EXPECT_EQ(game::SaveData::Coins(), 4999);
  EXPECT_EQ(game::SaveData::VEHICLE(), 0);
  EXPECT_EQ(game::SaveData::Vehicle_Selected(), 0);
}

// Only car 4 is marked as owned in the store, and merely arriving at it makes it the selection; no
// select button is tapped.
TEST_F(Shop, BrowsingOntoAnOwnedCarSelectsIt) {
  returning_player();
  prefs().set_int(keys::vehicle_owned(4), 1);
  open_menu();
  tap_ok("GarageButton");
  for (int i = 0; i < 4; ++i) tap_ok("Next");
  EXPECT_EQ(game::SaveData::Vehicle_Selected(), 4);
  // Twenty steps from car 4 would lead to 24, so the index has to stop at 14, the last car. The
  // method is called directly because the Next button is inactive by then.
  for (int i = 0; i < 20; ++i) menu()._load_vehicle("next");
  EXPECT_EQ(game::SaveData::Vehicle_index, 14);
  EXPECT_FALSE(menu().next->active_self());
}

TEST_F(Shop, PricesThePlayerCannotPayLookIt) {
  // Both comma and point are dropped as digit grouping, so "12,500" and "12.500" give the same
  // 12500. Text without a number gives -1, which marks it as no price at all.
  for (const auto& [text, price] :
       {std::pair<const char*, long long>{"12,500", 12500}, {"12.500", 12500}, {"800", 800}, {"FREE", -1}, {"", -1}}) {
    EXPECT_EQ(game::shown_price(text), price) << text;
  }
  returning_player(5200);
  open_menu();
  tap_ok("GarageButton");
  // Looks the label up on each call, so the answer belongs to the car or panel shown at that
  // moment.
  auto dear = [this](const std::string& price_label) {
    return engine::find_element(eng(), price_label)->get_component<game::PriceLook>()->too_dear();
  };
  tap_ok("Next");
  frames(1);
  EXPECT_FALSE(dear("BuyButton/Face/Price")) << "car 1 costs 5000";
  // Taken while the price can be paid, as the reference: the button must differ from it at 7500
  // and return to exactly this colour once the balance is 8000.
  const glm::vec4 face = engine::find_element(eng(), "BuyButton")->get_component<engine::Image>()->color;
  tap_ok("Next");
  frames(1);
  EXPECT_TRUE(dear("BuyButton/Face/Price")) << "car 2 costs 7500";
  EXPECT_NE(engine::find_element(eng(), "BuyButton")->get_component<engine::Image>()->color, face);
  game::SaveData::set_Coins(8000);
  // The look is refreshed by a running frame, not by the change of the balance itself.
  frames(1);
  EXPECT_FALSE(dear("BuyButton/Face/Price")) << "coins won elsewhere count at once";
  EXPECT_EQ(engine::find_element(eng(), "BuyButton")->get_component<engine::Image>()->color, face);

  // Two steps back from car 2 lead to car 0, whose parts are priced next. With 1000 coins, 800 can
  // be paid and 6,000 cannot.
  tap_ok("Prev");
  tap_ok("Prev");
  game::SaveData::set_Coins(1000);
  tap_ok("CustomizeButton");
  tap_ok("SpoilerTab");
  frames(1);
  EXPECT_FALSE(dear("SpoilerPanel/Spoiler1/Marks/PriceTag/Price")) << "800";
  EXPECT_TRUE(dear("SpoilerPanel/Spoiler5/Marks/PriceTag/Price")) << "6,000";
}

TEST_F(Shop, AnUnusableSelectionShowsCarZeroAsOwned) {
  // Three ways for a stored selection to be unusable: 77 lies past the last car (14), 5 exists but
  // is not owned, and -2 is negative. Each ends at car 0 with the select button, never the buy
  // button.
  for (int stored : {77, 5, -2}) {
    returning_player();
    prefs().set_int(keys::default_vehicle, stored);
    open_menu();
    tap_ok("GarageButton");
    EXPECT_EQ(game::SaveData::Vehicle_index, 0) << stored;
    EXPECT_TRUE(visible("SelectButton")) << stored;
    EXPECT_FALSE(visible("BuyButton")) << stored;
  }
}

TEST_F(Shop, NewVehicleOwnsTheStockSpoilerAndRimAndPricesTheRest) {
  returning_player();
  open_menu();
  open_page("SpoilerTab");
  // The first index is the vehicle, the second the part: part 0 belongs to car 0 without being
  // paid for. It is also the one fitted, so no buy button is offered.
  EXPECT_EQ(prefs().get_int(keys::spoiler_owned(0, 0)), 1);
  EXPECT_EQ(prefs().get_int(keys::rim_owned(0, 0)), 1);
  EXPECT_TRUE(active("SpoilerPanel/Spoiler0/Marks/Owned"));
  EXPECT_FALSE(active("SpoilerPanel/Spoiler0/Marks/PriceTag"));
  EXPECT_EQ(text("SpoilerPanel/Spoiler5/Marks/PriceTag/Price"), "6,000");
  EXPECT_FALSE(active("spoilerBuyButton"));
}

// One long run on car 0, where each balance builds on the last: 500 + 500 + 750 + 1500 + 1600 +
// 1000 = 5850, which takes 100000 down to 94150. Changing one price shifts the later sums too.
TEST_F(Shop, EachPartIsBoughtStoredAndFittedOnTheGarageModel) {
  returning_player(100000);
  open_menu();
  open_page("CamberTab");
  customs().FrontCambers->set_value(-6.0f);
  // Both front wheels, 0 and 1, take the camber while it is still unpaid; the store is checked
  // only after the purchase.
  EXPECT_FLOAT_EQ(car().wheels[0].camber, -6.0f);
  EXPECT_FLOAT_EQ(car().wheels[1].camber, -6.0f);
  EXPECT_EQ(text("FrontCamberBuyButton/Face/Price"), "500");
  buy("FrontCamberBuyButton");
  EXPECT_EQ(prefs().get_int(keys::isFrontCamber(0)), 1);
  EXPECT_EQ(prefs().get_int(keys::frontCamber(0)), -6);
  EXPECT_EQ(game::SaveData::Coins(), 99500);
  EXPECT_FALSE(active("FrontCamberBuyButton"));
  EXPECT_FALSE(active("ConfirmBuyPanel"));
  customs().FrontCambers->set_value(4.0f);  // owned: every move is stored at once
  EXPECT_EQ(prefs().get_int(keys::frontCamber(0)), 4);

  customs().RearCambers->set_value(3.0f);
  buy("RearCamberBuyButton");
  EXPECT_EQ(prefs().get_int(keys::rearCamber(0)), 3);
  EXPECT_FLOAT_EQ(car().wheels[3].camber, 3.0f);
  EXPECT_EQ(game::SaveData::Coins(), 99000);

  tap_ok("HeightTab");
  customs().heightLevel->set_value(-0.1f);
  // The height is applied through the anchor of the suspension joint, so the preview can be read
  // there directly.
  EXPECT_FLOAT_EQ(model().get_component_in_children<engine::ConfigurableJoint>(true)->connected_anchor.y, -0.1f);
  buy("HeightBuyButton");
  // The height's flag is kept as a float, unlike the int flags of the other parts.
  EXPECT_FLOAT_EQ(prefs().get_float(keys::isDropLevel(0)), 1.0f);
  EXPECT_FLOAT_EQ(prefs().get_float(keys::dropLevel(0)), -0.1f);
  EXPECT_EQ(game::SaveData::Coins(), 98250);

  tap_ok("SpoilerTab");
  tap_ok("SpoilerPanel/Spoiler2");
  EXPECT_TRUE(customs().Spoiler->child(2)->active_self());
  EXPECT_FALSE(customs().Spoiler->child(0)->active_self());
  EXPECT_EQ(prefs().get_int(keys::spoiler(0)), 0);  // only previewed until bought
  buy("spoilerBuyButton");
  EXPECT_EQ(prefs().get_int(keys::spoiler_owned(0, 2)), 1);
  EXPECT_EQ(prefs().get_int(keys::spoiler(0)), 2);
  EXPECT_TRUE(active("SpoilerPanel/Spoiler2/Marks/Owned"));
  EXPECT_EQ(game::SaveData::Coins(), 96750);

  tap_ok("RimTab");
  tap_ok("rimPanel/Rim4");
  // The rim number is also the child index under each wheel's model, so rim 4 must show and rim 0
  // hide on every wheel, not just one.
  for (const auto& wheel : car().wheels) {
    EXPECT_TRUE(wheel.model->child(4)->active_self());
    EXPECT_FALSE(wheel.model->child(0)->active_self());
  }
  buy("rimBuyButton");
  EXPECT_EQ(prefs().get_int(keys::rim(0)), 4);
  EXPECT_EQ(game::SaveData::Coins(), 95150);

  tap_ok("SensorTab");
  EXPECT_EQ(text("sensorBuyButton/Face/Price"), "1,000");
  buy("sensorBuyButton");
  EXPECT_EQ(prefs().get_int(keys::sensor(0)), 1);
  EXPECT_EQ(game::SaveData::Coins(), 94150);  // the sensor is charged like every other part
  EXPECT_TRUE(visible("sensorPanel"));
  EXPECT_FALSE(active("sensorBuyButton"));
  EXPECT_FALSE(active("ConfirmBuyPanel"));

  // Reopening the shop restores the stored values.
  tap_ok("ModificationPanel/BackButton");
  frames(2);
  // 4 is the last move after the purchase, not the -6 at which the camber was bought.
  EXPECT_FLOAT_EQ(customs().FrontCambers->value(), 4.0f);
  EXPECT_FLOAT_EQ(customs().heightLevel->value(), -0.1f);
  EXPECT_TRUE(customs().Spoiler->child(2)->active_self());
}

// The button shows the same price as "1,000"; the dialog leaves the grouping out.
TEST_F(Shop, DialogShowsPlainDigitsAndCancelChargesNothing) {
  returning_player(100000);
  open_menu();
  open_page("SensorTab");
  tap_ok("sensorBuyButton");
  EXPECT_EQ(text("ConfirmBuyPanel/Box/Price"), "1000");
  tap_ok("CancelBuy");
  EXPECT_FALSE(active("ConfirmBuyPanel"));
  EXPECT_EQ(game::SaveData::Coins(), 100000);
  EXPECT_EQ(prefs().get_int(keys::sensor(0)), 0);
}

TEST_F(Shop, DoubleConfirmChargesOnce) {
  returning_player(100000);
  open_menu();
  open_page("SensorTab");
  tap_ok("sensorBuyButton");
  // The clicks go straight to the button object, so the second one arrives even though the dialog
  // has closed. Three attempts in all, one payment of 1000.
  customs().ConfirmBuyButton->click();
  customs().ConfirmBuyButton->click();
  customs().BuySensor();
  EXPECT_EQ(game::SaveData::Coins(), 99000);
}

// 100 coins do not cover the 500 of the front camber, so the lock panel takes the place of the
// dialog.
TEST_F(Shop, UnboughtPreviewIsUndoneAndTooFewCoinsLocks) {
  returning_player(100);
  open_menu();
  open_page("CamberTab");
  customs().FrontCambers->set_value(7.0f);
  tap_ok("FrontCamberBuyButton");
  EXPECT_TRUE(visible("LockPanel"));
  EXPECT_FALSE(active("ConfirmBuyPanel"));
  EXPECT_EQ(game::SaveData::Coins(), 100);
  // has_key tells a key that was never written from one stored as 0, which reading the value could
  // not.
  EXPECT_FALSE(prefs().has_key(keys::frontCamber(0)));
  // The reset puts back both the slider and the wheel itself; the unpaid 7 must not stay on the
  // model.
  customs().Reset(true);
  frames(2);
  EXPECT_FLOAT_EQ(customs().FrontCambers->value(), 0.0f);
  EXPECT_FLOAT_EQ(car().wheels[0].camber, 0.0f);
}

// A balance equal to the price is enough. The slider is not moved first, so a part can also be
// bought at its starting value.
TEST_F(Shop, ExactPriceLeavesZero) {
  returning_player(500);
  open_menu();
  open_page("CamberTab");
  buy("FrontCamberBuyButton");
  EXPECT_EQ(game::SaveData::Coins(), 0);
  EXPECT_EQ(prefs().get_int(keys::isFrontCamber(0)), 1);
}

TEST_F(Shop, FirstShopOpeningOrSliderMoveDismissesTheSliderHints) {
  returning_player();
  open_menu();
  EXPECT_EQ(prefs().get_int(keys::CustomsTutorial), 0) << "the menu alone writes nothing";
  open_page("CamberTab");
  EXPECT_EQ(prefs().get_int(keys::CustomsTutorial), 1) << "written on the first opening";
  for (const char* hint : {"FC_Tutorial", "RC_Tutorial", "Height_Tutorial"}) EXPECT_FALSE(active(hint)) << hint;

  // A slider move does the same when the key was never written.
  prefs().set_int(keys::CustomsTutorial, 0);
  // The hint was hidden by the opening above, so it is switched on again by hand. Moving the rear
  // slider has to hide the front one's hint and write the key.
  customs().FC_Tutorial->set_active(true);
  customs().RearCambers->set_value(2.0f);
  EXPECT_FALSE(active("FC_Tutorial"));
  EXPECT_EQ(prefs().get_int(keys::CustomsTutorial), 1);
}

}  // namespace
}  // namespace menu_test
