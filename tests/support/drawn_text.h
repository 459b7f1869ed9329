#pragma once
// Where a label's glyphs land when drawn at the current layout: for checks that a text fits its
// rectangle on one line, as the player sees it.
#include <algorithm>
#include <string>

#include <gtest/gtest.h>

#include "engine/core/engine.h"
#include "engine/render/draw2d.h"
#include "engine/ui/text.h"
#include "engine/ui/ui.h"
#include "engine/ui/ui_rect.h"

namespace test_support {

// Fails the calling test when the label wraps or any glyph leaves its rectangle.
inline void expect_one_line_inside(engine::Engine& eng, engine::Text& text) {
  engine::Ui* ui = eng.get<engine::Ui>();
  ASSERT_NE(ui, nullptr);
  ui->layout();
  engine::DrawList2D list;
  text.build_quads(engine::UiDrawContext{list, ui->font()});
  ASSERT_FALSE(list.quads.empty()) << text.text << ": nothing drawn";
  const engine::UiBox box = text.rect()->box_px();
  float top = 1e9f;
  float bottom = -1e9f;
  float tallest = 0.0f;
  for (const engine::Quad2D& q : list.quads) {
    EXPECT_GE(q.min_px.x, box.min.x - 0.5f) << text.text;
    EXPECT_LE(q.max_px.x, box.max.x + 0.5f) << text.text;
    EXPECT_GE(q.min_px.y, box.min.y - 0.5f) << text.text;
    EXPECT_LE(q.max_px.y, box.max.y + 0.5f) << text.text;
    top = std::min(top, q.min_px.y);
    bottom = std::max(bottom, q.max_px.y);
    tallest = std::max(tallest, q.max_px.y - q.min_px.y);
  }
  // One line spans a glyph's height and a comma's tail; a second line would double it.
  EXPECT_LE(bottom - top, 1.5f * tallest) << text.text << " wraps";
}

}  // namespace test_support
