/*
 * Reads the graphics ladder: the list of quality steps, the automatic tuning and the presets that
 * point into the list. The steps come first because their count bounds each index read after them.
 * Checks that span several values follow the reads they depend on, and a ladder is returned only
 * when no problem was recorded.
 */
#include "content/data/quality_loader.h"

#include <algorithm>

#include "content/data/json_view.h"

namespace content {

Loaded<engine::QualityLadder> parse_quality(const nlohmann::json& root, const std::string& file_label) {
  Loaded<engine::QualityLadder> result;
  const JsonView top(root, file_label, "", result.problems);
  if (!top.is_object()) {
    top.fail("expected an object");
    return result;
  }
  top.only_keys({"target_fps", "fallback_fps", "start_step", "software_start_step", "auto", "presets", "steps"});
  engine::QualityLadder ladder;
  for (const JsonView& s : top.array("steps", true, 1)) {
    s.only_keys({"label", "render_scale", "shadows", "shadow_taps", "shadow_map_texels", "antialias", "night_glows",
                 "simple_lighting", "draw_distance_m"});
    engine::QualityStep step;
    step.label = s.text("label");
    step.render_scale = static_cast<float>(s.number("render_scale", 0.25, 1.0, 1.0));
    step.shadows = s.boolean("shadows");
    step.shadow_taps = s.integer("shadow_taps", 1, 4, 4);
    // integer() can only enforce a range, so 2 and 3 are ruled out here. The fallback of 4 keeps a
    // missing value from being reported twice.
    if (step.shadow_taps != 1 && step.shadow_taps != 4) s.fail_at("shadow_taps", "expected 1 or 4");
    step.shadow_map_texels = s.integer("shadow_map_texels", 0, 4096);
    if (step.shadow_map_texels != 0 && step.shadow_map_texels < 256) {
      s.fail_at("shadow_map_texels", "expected 0 (the scene's own) or 256 .. 4096");
    }
    step.antialias = s.boolean("antialias");
    step.night_glows = s.boolean("night_glows");
    step.simple_lighting = s.boolean_or("simple_lighting", false);
    step.draw_distance_m = static_cast<float>(s.number("draw_distance_m", 0, 100000));
    ladder.steps.push_back(std::move(step));
  }
  // The size becomes an int before the subtraction, so an empty list gives -1 rather than a huge
  // unsigned number, and max() lifts that to 0. The index ranges below then stay valid as 0 .. 0.
  const int last = std::max(static_cast<int>(ladder.steps.size()) - 1, 0);
  engine::AutoQualityTuning& t = ladder.tuning;
  t.target_fps = static_cast<float>(top.number("target_fps", 10, 240, 60));
  t.fallback_fps = static_cast<float>(top.number("fallback_fps", 10, 240, 30));
  // The fallbacks of 60 and 30 satisfy this rule themselves, so two missing rates add no further
  // problem here.
  if (t.fallback_fps > t.target_fps) top.fail_at("fallback_fps", "expected at most target_fps");
  ladder.start_step = top.integer("start_step", 0, last);
  ladder.software_start_step = top.integer("software_start_step", 0, last);
  if (auto a = top.object("auto")) {
    a->only_keys({"warmup_s", "window_s", "min_window_frames", "measure_s", "slow_over", "fast_under"});
    t.warmup_s = static_cast<float>(a->number("warmup_s", 0, 60));
    t.window_s = static_cast<float>(a->number("window_s", 0.05, 60, 0.5));
    t.min_window_frames = a->integer("min_window_frames", 1, 1000, 6);
    t.measure_s = static_cast<float>(a->number("measure_s", 0, 600));
    t.slow_over = static_cast<float>(a->number("slow_over", 1.0, 10.0, 1.1));
    // With slow_over at 1.1 the limit checked next is about 0.91, so 0.6 passes and 0.95 is
    // refused. slow_over starts at 1.0, so the division cannot meet zero.
    t.fast_under = static_cast<float>(a->number("fast_under", 0.05, 1.0, 0.6));
    // A climb must leave room below the slow margin.
    if (t.fast_under >= 1.0f / t.slow_over) a->fail_at("fast_under", "expected below 1 / slow_over");
  }
  if (auto p = top.object("presets")) {
    p->only_keys({"high", "medium", "low"});
    ladder.high = p->integer("high", 0, last);
    ladder.medium = p->integer("medium", 0, last);
    ladder.low = p->integer("low", 0, last);
    // Step 0 is the best, so a lower preset needs an equal or larger index: 0, 2, 4 passes and 2,
    // 0, 4 does not.
    if (!(ladder.high <= ladder.medium && ladder.medium <= ladder.low)) {
      p->fail("expected high <= medium <= low (steps are best first)");
    }
  }
  if (result.problems.empty()) result.value = std::move(ladder);
  return result;
}

Loaded<engine::QualityLadder> load_quality(const std::string& data_dir) {
  Loaded<engine::QualityLadder> result;
  auto json = read_json_file(join_path(data_dir, kQualityFile), kQualityFile, result.problems);
  if (!json) return result;
  return parse_quality(*json, kQualityFile);
}

}  // namespace content
