// The garage: the 3D stage with the vehicle models and the orbit camera, the garage panel with the
// cars' stat cards, and the customisation pages.
#include <memory>
#include <string>

#include "content/menu/menu_build.h"
#include "content/prefabs/vehicle_prefab.h"
#include "content/ui/widgets.h"
#include "engine/core/culture.h"
#include "engine/core/engine.h"
#include "engine/render/camera.h"
#include "engine/render/light.h"
#include "engine/render/material.h"
#include "engine/render/mesh_builders.h"
#include "engine/render/mesh_renderer.h"
#include "engine/ui/slider.h"
#include "engine/ui/ui_behaviour.h"
#include "engine/ui/ui_build.h"
#include "game/cameras/garageOrbit.h"
#include "game/garage/Customs.h"
#include "game/garage/PriceLook.h"
#include "game/menu/MainMenu.h"

namespace content::menu {

namespace {

using engine::SceneObject;

// A price the player cannot pay reads red on a greyed face (face may be empty: the label only).
void too_dear_look(engine::Text& price, engine::Image* face) {
  // The component sits on the price label's own object and is only given its colours here;
  // PriceLook does the switching.
  auto& look = price.object().add_component<game::PriceLook>();
  look.too_dear_label = colour::kTooDear;
  look.too_dear_face = colour::kGrey;
  look.face = face;
}

// Wraps the shared price button with the too-dear look. The label is looked up by the path
// Face/Price and used without a null test, so price_button must keep that path and its Text
// component.
engine::Button& shop_price_button(SceneObject& parent, const PriceButtonDef& def) {
  engine::Button& b = price_button(parent, def);
  too_dear_look(*b.object().find("Face/Price")->get_component<engine::Text>(),
                b.object().get_component<engine::Image>());
  return b;
}

// A full-screen, invisible surface behind the panels: a finger pressed on it (not on a button)
// turns the garage orbit's drag input on until it lifts.
class OrbitDragArea : public engine::UiBehaviour {
 public:
  // Tested before each use, so a press does nothing while no orbit is set.
  engine::Ref<game::garageOrbit> orbit;
  bool takes_press() const override { return true; }
  // The hit area is the object's own rectangle, so no image is needed for it to catch a finger.
  // Without a rectangle nothing is hit.
  bool raycast_hit(glm::vec2 p) const override { return rect() && rect()->box_px().contains(p); }
  void on_pointer_down(const engine::PointerEvent&) override {
    if (orbit) orbit->isDrag(true);
  }
  void on_pointer_up(const engine::PointerEvent&) override {
    if (orbit) orbit->isDrag(false);
  }
  // A cancelled press ends the drag just as a lift does; otherwise the orbit's drag input would
  // stay on with no finger down.
  void on_pointer_cancel(int) override {
    if (orbit) orbit->isDrag(false);
  }
};

// A camera anchor of a shop page. The page covers the right of the screen, so the anchor looks a
// little to the right of the part it shows, which puts the part in the open left half.
SceneObject& anchor(SceneObject& parent, const std::string& name, glm::vec3 position, glm::vec3 subject) {
  SceneObject& a = parent.create_child(name);
  a.transform().local_position = position;
  // Both points are given in the parent's space, yet the offset is added to a world position
  // below. The two agree because the stage, the pivot and the anchors object are neither rotated
  // nor scaled here; turning one of them would make the views miss their parts.
  const glm::vec3 offset = subject - position;
  // Aims straight at the part first, because right() on the next line has to be square to that
  // line of sight.
  a.transform().look_at(a.transform().position() + offset);
  // The shift grows with the distance, so the part moves off centre by the same angle in each
  // view, about 7 degrees. For CamberView the offset is (2.2, -0.75, -3.25), about 4.0 long, so
  // the aim moves 0.48 to the right.
  const glm::vec3 shift = a.transform().right() * (glm::length(offset) * 0.12f);
  a.transform().look_at(a.transform().position() + offset + shift);
  return a;
}

}  // namespace

// Builds the 3D part under one root object and gives the menu its vehicles, orbit and camera. It
// has to run before build_customs_pages, which finds the camera anchors by the path
// GarageStage/Pivot/CameraAnchors; the names along that path are therefore part of the contract.
void build_garage_stage(MenuBuild& b) {
  SceneObject& stage = b.scene.create_object("GarageStage");
  auto floor_material = std::make_shared<engine::Material>("GarageFloor");
  floor_material->set_color({0.22f, 0.24f, 0.3f, 1.0f});
  SceneObject& floor = stage.create_child("Floor");
  floor.add_component<engine::MeshRenderer>(std::make_shared<engine::Mesh>(engine::make_plane(40.0f, 40.0f)),
                                            floor_material, true);
  auto ring_material = std::make_shared<engine::Material>("Turntable");
  ring_material->set_color({0.1f, 0.4f, 0.85f, 1.0f});
  SceneObject& turntable = stage.create_child("Turntable");
  // Raised by half of the disc's 0.02 thickness. Surfaces lying in the floor's own plane would
  // flicker against it.
  turntable.transform().local_position = {0.0f, 0.01f, 0.0f};
  turntable.add_component<engine::MeshRenderer>(std::make_shared<engine::Mesh>(engine::make_cylinder(3.4f, 0.02f, 48)),
                                                ring_material, true);
  // The quarter turn about z brings the mesh's x axis upright and so lays the disc flat; without
  // it the turntable would stand on its edge.
  turntable.transform().local_rotation = glm::angleAxis(glm::radians(90.0f), glm::vec3(0, 0, 1));

  SceneObject& sun = stage.create_child("Sun");
  sun.transform().set_local_euler_degrees({50.0f, -30.0f, 0.0f});
  auto& light = sun.add_component<engine::Light>(engine::LightType::directional);
  light.intensity = 1.1f;
  light.shadows = true;
  SceneObject& fill = stage.create_child("FillLight");
  fill.transform().local_position = {0.0f, 4.0f, -4.0f};
  auto& fill_light = fill.add_component<engine::Light>(engine::LightType::point);
  fill_light.range = 14.0f;
  fill_light.intensity = 0.8f;

  SceneObject& vehicles = stage.create_child("Vehicles");
  // Models are added in catalogue order, the same order as the cards in build_garage_panel, so one
  // index fits both. All of them start hidden, since they stand on the same spot.
  for (std::size_t i = 0; i < b.vehicles.vehicles.size(); ++i) {
    SceneObject& model = build_vehicle_model(vehicles, b.vehicles, static_cast<int>(i), VehicleRole::garage);
    model.set_active(false);
  }
  b.menu._vehicles = &vehicles;

  // Pivot at the car's middle; the rig orbits it and carries the camera, which the shop moves.
  SceneObject& pivot = stage.create_child("Pivot");
  pivot.transform().local_position = {0.0f, 0.8f, 0.0f};
  SceneObject& rig = pivot.create_child("OrbitRig");
  auto& orbit = rig.add_component<game::garageOrbit>();
  orbit.target = &vehicles;
  orbit.distance = 6.5f;
  orbit.defaultAngle = {18.0f, 210.0f, 0.0f};
  SceneObject& camera = rig.create_child("GarageCamera");
  auto& cam = camera.add_component<engine::Camera>();
  cam.fov_deg = 50.0f;
  // No sky is set up on this stage, so the camera clears to a flat dark blue.
  cam.clear = engine::CameraClear::color;
  cam.clear_color = {0.09f, 0.12f, 0.2f, 1.0f};
  b.menu.garageOrbit = &orbit;
  b.menu.camera = &camera;

  // The anchors hang under the pivot and not under the orbit rig, so they stay still while the rig
  // turns.
  SceneObject& anchors = pivot.create_child("CameraAnchors");
  // Positions relative to the pivot above the car's middle; the car faces +z.
  anchor(anchors, "CamberView", {-3.0f, 0.3f, 4.6f}, {-0.8f, -0.45f, 1.35f});
  // A side view, nearly level: with the pivot at 0.8 the camera stands at height 1.2 and looks
  // towards a point at 0.6, from 7 units to the side.
  anchor(anchors, "HeightView", {-7.0f, 0.4f, 0.6f}, {0.0f, -0.2f, 0.0f});
  anchor(anchors, "SpoilerView", {-3.2f, 2.4f, -6.6f}, {0.0f, 0.5f, -2.0f});
  // The rear counterpart of CamberView: the subject is at z -1.35 instead of 1.35, and the camera
  // stands behind the car, at z -4.8, because the car faces +z.
  anchor(anchors, "RimView", {-3.0f, 0.0f, -4.8f}, {-0.8f, -0.45f, -1.35f});
  anchor(anchors, "SensorView", {-1.4f, 0.6f, -6.2f}, {0.0f, -0.3f, -2.3f});

  // The one part made here that belongs on the UI canvas and not under the stage object, because
  // it has to receive pointer events.
  auto& drag = engine::make_panel(b.canvas, "OrbitDragArea").object().add_component<OrbitDragArea>();
  drag.orbit = &orbit;
}

namespace {

// Adds one labelled row to a card. Here y is measured downwards from the card's top edge, and
// value is the share of the bar to fill: 0.5 shows 100 of its 200 units.
void spec_bar(SceneObject& card, const std::string& name, float y, float value) {
  label(card, {.name = name + "Label",
               .anchor = {0.0f, 0.0f},
               .size = {150.0f, 30.0f},
               .position = {24.0f, y},
               .text = name,
               .font_size = 22.0f})
      .h_align = engine::HAlign::left;
  // The bar is 16 high beside a label of 30, so 7 more units of y centre it on the label. It runs
  // from 176 to 376, which leaves the same 24 margin on the right of the 400-wide card as the
  // label has on the left.
  engine::Image& back = engine::make_image(card, name + "Bar", {0.0f, 0.0f}, {200.0f, 16.0f}, {176.0f, y + 7.0f},
                                           {1, 1, 1, 0.15f}, engine::ImageShape::rounded_rect);
  back.corner_radius = 8.0f;
  // The fill has the full size of the bar and is cut down by its fill amount, so a new value needs
  // no change of size or position.
  engine::Image& fill = engine::make_image(back.object(), "Fill", {0.5f, 0.5f}, {200.0f, 16.0f}, {0, 0}, colour::kGold,
                                           engine::ImageShape::rounded_rect);
  fill.corner_radius = 8.0f;
  fill.fill_method = engine::FillMethod::horizontal;
  fill.set_fill_amount(value);
}

// Builds the stat card of vehicle i. All cards take the same place on the panel and are left
// hidden, so no more than one should be shown at a time.
void spec_card(SceneObject& parent, const VehicleCatalogue& catalogue, int i) {
  const VehicleData& v = catalogue.vehicles[static_cast<std::size_t>(i)];
  engine::Image& card = engine::make_image(parent, "Card" + std::to_string(i), {0.0f, 0.5f}, {400.0f, 270.0f},
                                           {40.0f, -20.0f}, colour::kPanel, engine::ImageShape::rounded_rect);
  card.corner_radius = 20.0f;
  label(card.object(), {.name = "Name",
                        .anchor = {0.5f, 0.0f},
                        .size = {370.0f, 44.0f},
                        .position = {0, 14.0f},
                        .text = v.name,
                        .font_size = 32.0f,
                        .bold = true});
  label(card.object(), {.name = "Style",
                        .anchor = {0.5f, 0.0f},
                        .size = {370.0f, 28.0f},
                        .position = {0, 58.0f},
                        .text = body_style_name(v.style),
                        .font_size = 20.0f})
      .color = {0.7f, 0.8f, 1.0f, 1.0f};
  // Qualified to name content's spec_card, which works out the ratings, and not this function of
  // the same name, which draws them.
  const SpecCard bars = content::spec_card(catalogue, i);
  // Rows are 40 apart. The last label runs from 225 to 255 inside the 270-high card; a fifth row
  // would start at 265 and stick out, so adding one means a taller card.
  spec_bar(card.object(), "SPEED", 105.0f, bars.speed);
  spec_bar(card.object(), "ACCEL", 145.0f, bars.acceleration);
  spec_bar(card.object(), "HANDLING", 185.0f, bars.handling);
  spec_bar(card.object(), "BRAKES", 225.0f, bars.brakes);
  card.object().set_active(false);
}

}  // namespace

// Builds the panel, fills the menu's garage fields and binds the buttons. The click handlers
// capture the menu itself and not the MenuBuild, so b may be gone by the time of a click, but the
// menu must live as long as the buttons.
void build_garage_panel(MenuBuild& b) {
  game::MainMenu& menu = b.menu;
  SceneObject& panel = engine::make_panel(b.canvas, "GaragePanel").object();
  fade_in_when_shown(panel);
  panel.set_active(false);
  menu.garage_panel = &panel;
  label(panel, {.name = "Title",
                .anchor = {0.5f, 0.0f},
                .size = {500.0f, 70.0f},
                .position = {0, 60.0f},
                .text = "GARAGE",
                .font_size = 48.0f,
                .bold = true});

  // The cards get a container of their own, so child i is the card of vehicle i; anything else
  // added to it would shift that numbering.
  SceneObject& cards = engine::make_panel(panel, "Specifications").object();
  for (std::size_t i = 0; i < b.vehicles.vehicles.size(); ++i) spec_card(cards, b.vehicles, static_cast<int>(i));
  menu.specifications = &cards;

  // Starts 30 units past the right edge of the stat card, which ends at 40 + 400 = 440. A wider
  // card needs this arrow moved too.
  engine::Button& prev = big_button(panel, {.name = "Prev",
                                            .anchor = {0.0f, 0.5f},
                                            .size = {90.0f, 110.0f},
                                            .position = {470.0f, 40.0f},
                                            .text = "\xE2\x86\x90",
                                            .colour = colour::kBlue});
  engine::Button& next = big_button(panel, {.name = "Next",
                                            .anchor = {1.0f, 0.5f},
                                            .size = {90.0f, 110.0f},
                                            .position = {-40.0f, 40.0f},
                                            .text = "\xE2\x86\x92",
                                            .colour = colour::kBlue});
  // The direction is passed as a string, so a misspelt word would still compile and only show up
  // when the arrow is pressed.
  prev.on_click.add([&menu] { menu._load_vehicle("prev"); });
  next.on_click.add([&menu] { menu._load_vehicle("next"); });
  menu.prev = &prev.object();
  menu.next = &next.object();

  engine::Button& buy = shop_price_button(panel, {.name = "BuyButton",
                                                  .anchor = {1.0f, 1.0f},
                                                  .size = {300.0f, 90.0f},
                                                  .position = {-40.0f, -64.0f},
                                                  .colour = colour::kGreen});
  buy.on_click.add([&menu] { menu.BUY(); });
  menu.buy_button = &buy.object();
  // Takes exactly the place of the buy button, so only one of the two should be visible at a time.
  // The menu is given both objects for that.
  engine::Button& select = big_button(panel, {.name = "SelectButton",
                                              .anchor = {1.0f, 1.0f},
                                              .size = {300.0f, 90.0f},
                                              .position = {-40.0f, -64.0f},
                                              .text = "\xE2\x9C\x93 DRIVE",
                                              .colour = colour::kGreen});
  select.on_click.add([&menu] {
    // The target panel is read from the menu at the click, not now, so it may be assigned after
    // this function has run.
    menu.NextPanel(menu.level_panel_parent.get());
    menu.ShowBanner2(true);
  });
  menu.select_button = &select.object();
  // Stands to the left of the buy and drive buttons: 40 of margin, 300 of button and a gap of 20
  // give the 360.
  big_button(panel, {.name = "CustomizeButton",
                     .anchor = {1.0f, 1.0f},
                     .size = {300.0f, 90.0f},
                     .position = {-360.0f, -64.0f},
                     .text = "CUSTOMIZE",
                     .colour = colour::kOrange})
      .on_click.add([&menu] {
        // build_customs_pages sets modificationPanel; as it is read at the click, the two builders
        // can run in either order as far as this button is concerned.
        menu.NextPanel(menu.modificationPanel.get());
        menu.ShowBanner2(false);
        menu.CustomTutorial();
      });

  // Both parts point at the buy button. The text's middle lies at -10 - 180 = -190, as does the
  // button's at -40 - 150, and the arrow ends 5 above the button's top edge, which is 64 + 90 =
  // 154 from the bottom. Moving the button means moving both.
  menu.buy_tutorial = {
      &hint(panel,
            {.name = "BuyHint", .anchor = {1.0f, 1.0f}, .position = {-145.0f, -159.0f}, .arrow = "\xE2\x86\x93"}),
      &label(panel, {.name = "BuyHintText",
                     .anchor = {1.0f, 1.0f},
                     .size = {360.0f, 36.0f},
                     .position = {-10.0f, -249.0f},
                     .text = "Tap to take this car!",
                     .font_size = 26.0f,
                     .bold = true})
           .object()};
  // The same pair moved left by 320, the 300 of the button plus the gap of 20, which puts it over
  // the customize button.
  menu.customize_tutorial = {
      &hint(panel,
            {.name = "CustomizeHint", .anchor = {1.0f, 1.0f}, .position = {-465.0f, -159.0f}, .arrow = "\xE2\x86\x93"}),
      &label(panel, {.name = "CustomizeHintText",
                     .anchor = {1.0f, 1.0f},
                     .size = {360.0f, 36.0f},
                     .position = {-330.0f, -249.0f},
                     .text = "Now make it yours!",
                     .font_size = 26.0f,
                     .bold = true})
           .object()};
  // Index 1 is the text in both lists, so the order of the entries above matters. The arrows at
  // index 0 are left as hint() returns them.
  menu.buy_tutorial[1]->set_active(false);
  menu.customize_tutorial[1]->set_active(false);
  big_button(panel, {.name = "BackButton",
                     .anchor = {0.0f, 1.0f},
                     .size = {170.0f, 70.0f},
                     .position = {30.0f, -30.0f},
                     .text = "\xE2\x86\x90 BACK",
                     .colour = colour::kGrey})
      .on_click.add([&menu] { menu.Back(); });
}

namespace {

// Builds a track that carries the Slider component, with the fill and the handle as its children.
// The whole flag limits it to whole numbers, which suits camber in degrees; ride height is in
// metres and needs the fractions, so it passes false.
engine::Slider& slider(SceneObject& parent, const std::string& name, glm::vec2 position, SliderRange range,
                       bool whole) {
  engine::Image& track = engine::make_image(parent, name, {0.5f, 0.0f}, {360.0f, 28.0f}, position, {1, 1, 1, 0.2f},
                                            engine::ImageShape::rounded_rect);
  track.corner_radius = 14.0f;
  auto& s = track.object().add_component<engine::Slider>();
  engine::Image& fill = engine::make_image(track.object(), "Fill", {0.5f, 0.5f}, {360.0f, 28.0f}, {0, 0}, colour::kBlue,
                                           engine::ImageShape::rounded_rect);
  fill.corner_radius = 14.0f;
  fill.fill_method = engine::FillMethod::horizontal;
  // Neither the fill nor the handle catches presses, so a press on them reaches the track, where
  // the Slider component sits.
  fill.raycast_target = false;
  engine::Image& handle = engine::make_image(track.object(), "Handle", {0.0f, 0.5f}, {44.0f, 44.0f}, {0, 0},
                                             colour::kWhite, engine::ImageShape::circle);
  handle.raycast_target = false;
  s.fill = &fill;
  s.handle = handle.rect();
  // Callers add their listeners after this function returns, so setting the range here cannot call
  // into Customs while its fields are still being filled.
  s.min_value = range.min;
  s.max_value = range.max;
  s.whole_numbers = whole;
  return s;
}

// Makes the frame shared by the shop pages, with only a title in it; the caller adds the rest to
// the returned object. Every page has the same place on the right and starts hidden, so showing
// one means hiding the page before it.
SceneObject& page(SceneObject& modification, const std::string& name, const std::string& title) {
  engine::Image& bg = engine::make_image(modification, name, {1.0f, 0.5f}, {520.0f, 460.0f}, {-40.0f, 30.0f},
                                         colour::kPanel, engine::ImageShape::rounded_rect);
  bg.corner_radius = 24.0f;
  label(bg.object(), {.name = "Title",
                      .anchor = {0.5f, 0.0f},
                      .size = {480.0f, 56.0f},
                      .position = {0, 20.0f},
                      .text = title,
                      .font_size = 36.0f,
                      .bold = true});
  bg.object().set_active(false);
  return bg.object();
}

// Item list: child i is a button whose child 0 holds the price tag (child 0 label) and the owned mark.
SceneObject& item_list(SceneObject& parent, const std::string& name, std::size_t count, const std::string& prefix,
                       const std::function<void(int)>& choose) {
  // Items fill three columns, row by row: item 4 gets column 1 and row 1, so it sits at (170, 90).
  // Three rows end at 240 of the 250 height. A tenth item would start at 250, which is 360 on the
  // page, and reach down over the buy button that starts at 380.
  SceneObject& list = engine::make_rect(parent, name, {0.5f, 0.0f}, {480.0f, 250.0f}, {0, 110.0f}).object();
  for (std::size_t i = 0; i < count; ++i) {
    const int column = static_cast<int>(i % 3);
    const int row = static_cast<int>(i / 3);
    engine::Button& item = big_button(
        list, {.name = prefix + std::to_string(i),
               .anchor = {0.0f, 0.0f},
               .size = {140.0f, 70.0f},
               .position = {10.0f + 160.0f * static_cast<float>(column), 10.0f + 80.0f * static_cast<float>(row)},
               .text = "",
               .colour = colour::kBlue});
    // The button's own text is removed so that the Marks holder becomes child 0, as the layout
    // described above requires.
    if (auto* text = item.object().find_child("Text")) text->destroy();
    SceneObject& holder = engine::make_panel(item.object(), "Marks").object();
    engine::Text& tag = label(holder, {.name = "PriceTag",
                                       .size = {130.0f, 34.0f},
                                       .position = {0, 14.0f},
                                       .text = "",
                                       .font_size = 22.0f,
                                       .bold = true});
    // The number is a child of the PriceTag, whose own text is empty, so hiding the tag hides the
    // price with it.
    engine::Text& price =
        label(tag.object(), {.name = "Price", .size = {130.0f, 34.0f}, .text = "0", .font_size = 22.0f, .bold = true});
    price.color = colour::kGold;
    // The face is the item button's own image, so the whole item turns grey when its price is out
    // of reach, not just the label.
    too_dear_look(price, item.object().get_component<engine::Image>());
    tag.text = "";
    // Shares its place with the price tag, so only one of the two should show. It must stay the
    // second child of the holder, because the tag has to be child 0.
    label(holder, {.name = "Owned",
                   .size = {130.0f, 34.0f},
                   .position = {0, 14.0f},
                   .text = "\xE2\x9C\x93 OWNED",
                   .font_size = 20.0f,
                   .bold = true})
        .color = {0.6f, 1.0f, 0.6f, 1.0f};
    // Players see numbers from 1 while the object names and the chosen index start at 0: the first
    // spoiler reads "Spoiler 1" but its object is Spoiler0.
    label(item.object(), {.name = "Name",
                          .size = {130.0f, 30.0f},
                          .position = {0, -16.0f},
                          .text = prefix + " " + std::to_string(i + 1),
                          .font_size = 20.0f,
                          .bold = true});
    const int number = static_cast<int>(i);
    // Each button stores its own copies. The choose parameter refers to a function object made for
    // the call, which is gone long before anyone clicks.
    item.on_click.add([choose, number] { choose(number); });
  }
  return list;
}

}  // namespace

// Builds the five shop pages and the tabs that switch between them, and hands Customs and the menu
// the widgets they work with. Run it after build_garage_stage: the tabs take their camera views
// from the stage while they are being built.
void build_customs_pages(MenuBuild& b) {
  game::MainMenu& menu = b.menu;
  game::Customs& customs = b.customs;
  const CustomisationSettings& ranges = b.settings.customs;
  SceneObject& modification = engine::make_panel(b.canvas, "ModificationPanel").object();
  fade_in_when_shown(modification);
  modification.set_active(false);
  menu.modificationPanel = &modification;
  label(modification, {.name = "Title",
                       .anchor = {0.0f, 0.0f},
                       .size = {300.0f, 60.0f},
                       .position = {40.0f, 100.0f},
                       .text = "CUSTOMIZE",
                       .font_size = 40.0f,
                       .bold = true});
  // Null when the stage has not been built; the tabs then work without a camera view.
  SceneObject* anchors = b.scene.find("GarageStage/Pivot/CameraAnchors");

  // The page holds two equal groups, the rear one 172 below the front one: labels at 90 and 262,
  // sliders at 130 and 302, buttons at 180 and 352. The tutorial arrows keep the same step, so a
  // change to one group should be made to the other.
  SceneObject& camber = page(modification, "CamberPage", "CAMBER");
  label(camber, {.name = "FrontLabel",
                 .anchor = {0.5f, 0.0f},
                 .size = {420.0f, 30.0f},
                 .position = {0, 90.0f},
                 .text = "FRONT WHEELS",
                 .font_size = 24.0f});
  engine::Slider& front = slider(camber, "FrontCambers", {0, 130.0f}, ranges.camber_deg, true);
  engine::Button& front_buy = shop_price_button(camber, {.name = "FrontCamberBuyButton",
                                                         .anchor = {0.5f, 0.0f},
                                                         .size = {220.0f, 60.0f},
                                                         .position = {0, 180.0f},
                                                         .colour = colour::kGreen});
  label(camber, {.name = "RearLabel",
                 .anchor = {0.5f, 0.0f},
                 .size = {420.0f, 30.0f},
                 .position = {0, 262.0f},
                 .text = "REAR WHEELS",
                 .font_size = 24.0f});
  engine::Slider& rear = slider(camber, "RearCambers", {0, 302.0f}, ranges.camber_deg, true);
  engine::Button& rear_buy = shop_price_button(camber, {.name = "RearCamberBuyButton",
                                                        .anchor = {0.5f, 0.0f},
                                                        .size = {220.0f, 60.0f},
                                                        .position = {0, 352.0f},
                                                        .colour = colour::kGreen});
  customs.FC_Tutorial = &hint(
      camber, {.name = "FC_Tutorial", .anchor = {1.0f, 0.0f}, .position = {0.0f, 100.0f}, .arrow = "\xE2\x86\x90"});
  customs.RC_Tutorial = &hint(
      camber, {.name = "RC_Tutorial", .anchor = {1.0f, 0.0f}, .position = {0.0f, 272.0f}, .arrow = "\xE2\x86\x90"});
  // The handlers drop the new value and call Customs without it; Customs gets the sliders
  // themselves through the pointers set below.
  front.on_value_changed.add([&customs](float) { customs.SetCamberForFrontWheels(); });
  rear.on_value_changed.add([&customs](float) { customs.SetCamberForRearWheels(); });
  front_buy.on_click.add([&customs] { customs.BuyFrontCamber(); });
  rear_buy.on_click.add([&customs] { customs.BuyRearCamber(); });
  customs.FrontCambers = &front;
  customs.RearCambers = &rear;
  customs.FrontCamberBuyButton = &front_buy.object();
  customs.RearCamberBuyButton = &rear_buy.object();

  SceneObject& height = page(modification, "HeightPage", "RIDE HEIGHT");
  engine::Slider& drop = slider(height, "heightLevel", {0, 170.0f}, ranges.drop_level_m, false);
  engine::Button& height_buy = shop_price_button(height, {.name = "HeightBuyButton",
                                                          .anchor = {0.5f, 0.0f},
                                                          .size = {220.0f, 60.0f},
                                                          .position = {0, 260.0f},
                                                          .colour = colour::kGreen});
  customs.Height_Tutorial = &hint(
      height, {.name = "Height_Tutorial", .anchor = {1.0f, 0.0f}, .position = {0.0f, 140.0f}, .arrow = "\xE2\x86\x90"});
  drop.on_value_changed.add([&customs](float) { customs.SetDropLevel(); });
  height_buy.on_click.add([&customs] { customs.BuyHeight(); });
  customs.heightLevel = &drop;
  customs.HeightBuyButton = &height_buy.object();

  SceneObject& spoilers = page(modification, "SpoilerPage", "SPOILERS");
  // The price list in the data decides how many buttons there are, and the button's index is what
  // SetSpoiler receives. Unlike the rims, a chosen spoiler also moves the tutorial on.
  customs.SpoilerPanel =
      &item_list(spoilers, "SpoilerPanel", ranges.spoilerPrice.size(), "Spoiler", [&customs, &menu](int i) {
        customs.SetSpoiler(i);
        menu.ItemSelectTutorial();
      });
  engine::Button& spoiler_buy = shop_price_button(spoilers, {.name = "spoilerBuyButton",
                                                             .anchor = {0.5f, 1.0f},
                                                             .size = {220.0f, 60.0f},
                                                             .position = {0, -20.0f},
                                                             .colour = colour::kGreen});
  spoiler_buy.on_click.add([&customs] { customs.BuySpoiler(); });
  customs.spoilerBuyButton = &spoiler_buy.object();

  SceneObject& rims = page(modification, "RimPage", "RIMS");
  // One button for each rim price, with no tutorial step attached to the choice.
  customs.rimPanel =
      &item_list(rims, "rimPanel", ranges.rimPrice.size(), "Rim", [&customs](int i) { customs.SetRim(i); });
  engine::Button& rim_buy = shop_price_button(rims, {.name = "rimBuyButton",
                                                     .anchor = {0.5f, 1.0f},
                                                     .size = {220.0f, 60.0f},
                                                     .position = {0, -20.0f},
                                                     .colour = colour::kGreen});
  rim_buy.on_click.add([&customs] { customs.BuyRim(); });
  customs.rimBuyButton = &rim_buy.object();

  SceneObject& sensor = page(modification, "SensorPage", "PARKING SENSOR");
  label(sensor, {.name = "About",
                 .anchor = {0.5f, 0.0f},
                 .size = {460.0f, 90.0f},
                 .position = {0, 140.0f},
                 .text = "Beeps faster as you near an obstacle.",
                 .font_size = 26.0f});
  engine::Button& sensor_buy = shop_price_button(sensor, {.name = "sensorBuyButton",
                                                          .anchor = {0.5f, 0.0f},
                                                          .size = {220.0f, 60.0f},
                                                          .position = {0, 260.0f},
                                                          .colour = colour::kGreen});
  sensor_buy.on_click.add([&customs] { customs.BuySensor(); });
  customs.sensorBuyButton = &sensor_buy.object();
  // Placed at the same height as the sensor's buy button, so it is meant to stand in for that
  // button and not to show beside it. Nothing is hidden here; Customs gets both objects.
  SceneObject& fitted = label(sensor, {.name = "sensorPanel",
                                       .anchor = {0.5f, 0.0f},
                                       .size = {400.0f, 50.0f},
                                       .position = {0, 260.0f},
                                       .text = "\xE2\x9C\x93 SENSOR FITTED",
                                       .font_size = 30.0f,
                                       .bold = true})
                            .object();
  customs.sensorPanel = &fitted;

  // Category tabs down the left.
  struct Tab {
    const char* name;
    const char* text;
    SceneObject* page;
    // The name of a direct child of CameraAnchors. It must match one given in build_garage_stage,
    // since a wrong name raises no error and only yields a null view.
    const char* view;
  };
  const Tab tabs[] = {{"CamberTab", "CAMBER", &camber, "CamberView"},
                      {"HeightTab", "HEIGHT", &height, "HeightView"},
                      {"SpoilerTab", "SPOILERS", &spoilers, "SpoilerView"},
                      {"RimTab", "RIMS", &rims, "RimView"},
                      {"SensorTab", "SENSOR", &sensor, "SensorView"}};
  float y = 170.0f;
  for (const Tab& tab : tabs) {
    // Copied out of the entry because the click handler outlives the local tabs array; capturing
    // the entry by reference would leave it dangling.
    SceneObject* page_object = tab.page;
    // May be null, and is passed on as such: SetCamPos also gets null from the back button, so
    // null has to stay a valid argument.
    SceneObject* view = anchors ? anchors->find_child(tab.view) : nullptr;
    big_button(modification, {.name = tab.name,
                              .anchor = {0.0f, 0.0f},
                              .size = {240.0f, 72.0f},
                              .position = {40.0f, y},
                              .text = tab.text,
                              .colour = colour::kBlue})
        .on_click.add([&customs, &menu, page_object, view] {
          customs.SetNextPanel(page_object);
          customs.SetCamPos(view);
          menu.SubCustomTutorial();
        });
    // A tab is 72 high, so this step leaves a gap of 14. The five tabs start at 170, 256, 342, 428
    // and 514.
    y += 86.0f;
  }
  // The 2 * 86 places the hint beside the third tab, SPOILERS, which starts at 342. The text's
  // middle is at 188 + 172 + 18 = 378, the same as the tab's at 342 + 36. If the tabs are
  // reordered, the factor 2 has to change in both positions.
  menu.subCustom_Tutorial = {&hint(modification, {.name = "SubCustomHint",
                                                  .anchor = {0.0f, 0.0f},
                                                  .position = {290.0f, 160.0f + 2.0f * 86.0f},
                                                  .arrow = "\xE2\x86\x90"}),
                             &label(modification, {.name = "SubCustomHintText",
                                                   .anchor = {0.0f, 0.0f},
                                                   .size = {300.0f, 36.0f},
                                                   .position = {380.0f, 188.0f + 2.0f * 86.0f},
                                                   .text = "Pick a spoiler!",
                                                   .font_size = 26.0f,
                                                   .bold = true})
                                  .object()};
  menu.subCustom_Tutorial[1]->set_active(false);
  // Two arrows with the text between them in the list, so that the text keeps index 1 as in the
  // other tutorial lists; the line that hides it relies on this.
  menu.itemSelect_Tutorial = {
      &hint(spoilers,
            {.name = "ItemSelectHint", .anchor = {0.0f, 0.0f}, .position = {55.0f, 64.0f}, .arrow = "\xE2\x86\x93"}),
      &label(spoilers, {.name = "ItemSelectHintText",
                        .anchor = {0.5f, 0.0f},
                        .size = {300.0f, 36.0f},
                        .position = {40.0f, 70.0f},
                        .text = "Choose a wing",
                        .font_size = 24.0f,
                        .bold = true})
           .object(),
      &hint(spoilers,
            {.name = "ItemSelectHint2", .anchor = {1.0f, 0.0f}, .position = {-55.0f, 64.0f}, .arrow = "\xE2\x86\x93"})};
  menu.itemSelect_Tutorial[1]->set_active(false);
  // The text ends 86 above the page's bottom edge, just clear of the buy button, whose top is at
  // 20 + 60 = 80. The arrow points at the button from its right.
  menu.itemBuy_Tutorial = {
      &hint(spoilers,
            {.name = "ItemBuyHint", .anchor = {0.5f, 1.0f}, .position = {160.0f, -5.0f}, .arrow = "\xE2\x86\x90"}),
      &label(spoilers, {.name = "ItemBuyHintText",
                        .anchor = {0.5f, 1.0f},
                        .size = {400.0f, 36.0f},
                        .position = {0, -86.0f},
                        .text = "This one is on us!",
                        .font_size = 24.0f,
                        .bold = true})
           .object()};
  menu.itemBuy_Tutorial[1]->set_active(false);

  big_button(modification, {.name = "BackButton",
                            .anchor = {0.0f, 1.0f},
                            .size = {170.0f, 70.0f},
                            .position = {30.0f, -30.0f},
                            .text = "\xE2\x86\x90 BACK",
                            .colour = colour::kGrey})
      .on_click.add([&customs, &menu] {
        // Customs is reset and its camera view cleared before Back changes the panel, so the view
        // chosen by the last tab is not left set for the screen that follows.
        customs.Reset(true);
        customs.SetCamPos(nullptr);
        menu.Back();
      });
  // Gives SetNextPanel a page to start from. This does not show the camber page, which page() left
  // hidden.
  customs.current_panel = &camber;
}

}  // namespace content::menu
