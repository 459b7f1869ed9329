// What the shop sold appears on the car in a level.
#include <gtest/gtest.h>

#include "content/gameplay/gameplay_scene.h"
#include "engine/physics/configurable_joint.h"
#include "engine/ui/slider.h"
#include "game/garage/Customs.h"
#include "game/play/GameManager.h"
#include "kit/vehicle_controller.h"
#include "menu_fixture.h"

namespace menu_test {
namespace {

class LevelFit : public MenuFixture {
 protected:
  // The part's own button only opens the confirmation, and the purchase is made by the second tap.
  // The part must already be chosen or its slider set.
  void buy(const std::string& button) {
    tap_ok(button);
    tap_ok("ConfirmBuy");
  }
};

// Buys a car and one part of each kind through the menu, then loads the level and reads the values
// off the car there. The chosen values differ between front and rear, so a mix-up of the axles
// would show.
TEST_F(LevelFit, PartsBoughtInTheGarageAreOnTheCarInTheLevel) {
  engine::Engine& e = eng();
  // The real level scene, beside the fixture's stand-in.
  e.register_scene("Level", [](engine::Scene& s) { content::build_gameplay_scene(s, content::default_data_dir()); });
  // Enough coins for the car and all the parts, as a refused purchase would break the chain of
  // taps.
  returning_player(100000);
  open_menu();
  game::Customs& customs = *menu().object().get_component<game::Customs>();
  tap_ok("GarageButton");
  tap_ok("Next");
  tap_ok("BuyButton");  // vehicle 1
  tap_ok("CustomizeButton");
  tap_ok("CamberTab");
  // The sliders are set directly instead of being dragged, so the exact values can be compared
  // later.
  customs.FrontCambers->set_value(-6.0f);
  buy("FrontCamberBuyButton");
  customs.RearCambers->set_value(3.0f);
  buy("RearCamberBuyButton");
  tap_ok("HeightTab");
  customs.heightLevel->set_value(-0.1f);
  buy("HeightBuyButton");
  tap_ok("SpoilerTab");
  tap_ok("SpoilerPanel/Spoiler2");
  buy("spoilerBuyButton");
  tap_ok("RimTab");
  tap_ok("rimPanel/Rim4");
  buy("rimBuyButton");
  tap_ok("SensorTab");
  buy("sensorBuyButton");
  ASSERT_EQ(game::SaveData::Vehicle_Selected(), 1);

  game::SaveData::_current_level_selected = 1;
  e.load_scene("Level");
  // Half a second is 30 frames, time for the level to start and fit the car before it is
  // inspected.
  seconds(0.5f);
  game::GameManager* gm = game::GameManager::_instance.get();
  ASSERT_NE(gm, nullptr);
  engine::SceneObject* car_object = gm->_vehicles.get();
  ASSERT_NE(car_object, nullptr);
  auto* car = car_object->get_component<kit::VehicleController>();
  ASSERT_NE(car, nullptr);
  // Wheels 0 and 1 are the front pair, 2 and 3 the rear pair.
  EXPECT_FLOAT_EQ(car->wheels[0].camber, -6.0f);
  EXPECT_FLOAT_EQ(car->wheels[1].camber, -6.0f);
  EXPECT_FLOAT_EQ(car->wheels[2].camber, 3.0f);
  EXPECT_FLOAT_EQ(car->wheels[3].camber, 3.0f);
  EXPECT_FLOAT_EQ(car_object->get_component_in_children<engine::ConfigurableJoint>(true)->connected_anchor.y, -0.1f);
  engine::SceneObject* spoilers = car_object->find_descendant("Spoilers");
  ASSERT_NE(spoilers, nullptr);
  // Child positions match the button numbers: Spoiler2 is child 2, and Rim4 is child 4 of each
  // wheel's model.
  EXPECT_TRUE(spoilers->child(2)->active_self());
  for (const auto& wheel : car->wheels) EXPECT_TRUE(wheel.model->child(4)->active_self());
  EXPECT_TRUE(car_object->find_descendant("Sensor")->active_self());
}

}  // namespace
}  // namespace menu_test
