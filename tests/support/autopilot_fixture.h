#pragma once
// A fresh headless run of the whole game for one level (the test's parameter), in a data folder of
// its own, with a player who has just finished the level before it and holds 200 coins.
#include <algorithm>
#include <filesystem>
#include <memory>
#include <string>

#include <gtest/gtest.h>

#include "app/runtime.h"
#include "game/ads/_ads_manager.h"
#include "game/progress/SaveData.h"
#include "tests/support/scratch_dir.h"

namespace test_support {

class AutopilotFixture : public ::testing::TestWithParam<int> {
 protected:
  // `ads`: the test ads' fill mode for this run.
  void start(const std::string& folder_prefix, const std::string& ads) {
    dir_ = std::make_unique<ScratchDir>(folder_prefix + std::to_string(GetParam()));
    app::Options options;
    options.headless = true;
    options.ads = ads;
    options.data_dir = dir_->str();
    runtime_ = std::make_unique<app::Runtime>(options);
    runtime_->register_game_scenes();
    game::SaveData::RESET();
    game::_ads_manager::InterstitalRequested = 0;
    game::SaveData::set_level(std::max(0, GetParam() - 1));
    game::SaveData::set_Coins(200);
  }
  void TearDown() override {
    runtime_.reset();
    dir_.reset();
  }

  std::unique_ptr<ScratchDir> dir_;
  std::unique_ptr<app::Runtime> runtime_;
};

}  // namespace test_support
