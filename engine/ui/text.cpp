/*
 * Breaks a label's text into lines of positioned glyphs and turns them into textured quads inside
 * its rectangle. layout_lines does the measuring for both callers: preferred_size runs it at scale
 * 1 to get reference pixels, build_quads at the rectangle's pixel scale and again at smaller sizes
 * when best_fit is on. extent adds up the lines, which build_quads needs both to test the fit and
 * to align the block. No layout is kept between calls.
 */
#include "engine/ui/text.h"

#include <algorithm>
#include <cmath>

#include "engine/ui/font.h"
#include "engine/ui/line_breaks.h"
#include "engine/ui/rich_text.h"

namespace engine {
namespace {

struct Placed {
  std::uint32_t cp;
  bool bold;
  float size;  // pixels
  glm::vec4 color;
  float x;                    // pen position within the line
  bool break_before = false;  // a new line may start at this glyph
};

struct Line {
  std::vector<Placed> glyphs;
  float width = 0.0f;
  float height = 0.0f;
  float ascent = 0.0f;
};

// Lays the runs out in lines of at most wrap_width pixels (0: no wrap); sizes are scaled by scale.
// Neighbours within a run are kerned; a line too long breaks at its last break opportunity (the
// text's language rules, see line_breaks.h), or before the glyph that overflows when one word is
// wider than the line.
std::vector<Line> layout_lines(const Font& font, const std::vector<TextRun>& runs, float scale, float wrap_width,
                               float line_spacing, float base_size) {
  std::vector<std::uint32_t> text;  // every run's code points: a break may fall between runs
  for (const TextRun& run : runs) {
    for (std::size_t i = 0; i < run.text.size();) {
      const std::uint32_t cp = next_code_point(run.text, i);
      if (cp != '\r') text.push_back(cp);
    }
  }
  // Indexed by code point across all runs, so the main loop must skip the same '\r' and step `at`
  // once for each other code point, newlines included.
  const std::vector<bool> may_break =
      wrap_width > 0.0f ? line_break_opportunities(text) : std::vector<bool>(text.size(), false);
  std::size_t at = 0;

  std::vector<Line> lines(1);
  // Gives an empty line the height of the size in force there, so blank lines take up room; lines
  // with glyphs get theirs in the last loop.
  auto finish = [&](Line& line, float fallback_size) {
    if (line.glyphs.empty()) {
      line.height = font.line_height(fallback_size) * line_spacing;
      line.ascent = font.ascent(fallback_size);
    }
  };
  float last_size = base_size * scale;
  for (const TextRun& run : runs) {
    const float size = run.size * scale;
    last_size = size;
    std::uint32_t previous = 0;  // the run's last code point on the line, for kerning
    for (std::size_t i = 0; i < run.text.size();) {
      const std::uint32_t cp = next_code_point(run.text, i);
      if (cp == '\r') continue;
      const bool break_here = may_break[at++];
      if (cp == '\n') {
        finish(lines.back(), size);
        lines.emplace_back();
        previous = 0;
        continue;
      }
      Line& line = lines.back();
      const float adv = font.advance(cp, run.bold, size);
      float kern = previous != 0 && !line.glyphs.empty() ? font.kerning(previous, cp, run.bold, size) : 0.0f;
      // Spaces may hang past the edge instead of starting a line. A line's first glyph is placed
      // even when it is wider than the wrap width, or the layout would never move on.
      if (wrap_width > 0.0f && cp != ' ' && line.width + kern + adv > wrap_width && !line.glyphs.empty()) {
        std::size_t cut = line.glyphs.size();
        if (!break_here) {
          // Stops at 1, since a cut at glyph 0 would move the whole line down and leave an empty
          // one behind.
          for (std::size_t k = line.glyphs.size(); k-- > 1;) {
            if (line.glyphs[k].break_before) {
              cut = k;
              break;
            }
          }
        }
        Line next;
        // With wrap 100, glyphs 20 wide and "aaa bbb" breakable before the first b, the second b
        // would reach 120: cut is 4 and shift 80, the first b moves to x 0 of the next line, and
        // the old line loses its space and is 60 wide.
        const float shift = cut < line.glyphs.size() ? line.glyphs[cut].x : line.width;
        for (std::size_t k = cut; k < line.glyphs.size(); ++k) {
          Placed p = line.glyphs[k];
          p.x -= shift;
          next.glyphs.push_back(p);
        }
        next.width = line.width - shift;
        line.glyphs.erase(line.glyphs.begin() + static_cast<std::ptrdiff_t>(cut), line.glyphs.end());
        while (!line.glyphs.empty() && line.glyphs.back().cp == ' ') line.glyphs.pop_back();
        line.width = line.glyphs.empty()
                         ? 0.0f
                         : line.glyphs.back().x +
                               font.advance(line.glyphs.back().cp, line.glyphs.back().bold, line.glyphs.back().size);
        lines.push_back(std::move(next));
        // No glyph moved down, so this one starts the line and has no left neighbour to kern with.
        if (lines.back().glyphs.empty()) kern = 0.0f;
      }
      Line& target = lines.back();
      target.width += kern;
      target.glyphs.push_back({cp, run.bold, size, run.color, target.width, break_here});
      target.width += adv;
      previous = cp;
    }
  }
  finish(lines.back(), last_size);
  for (Line& line : lines) {
    if (line.glyphs.empty()) continue;
    line.height = 0.0f;
    line.ascent = 0.0f;
    for (const Placed& p : line.glyphs) {
      // The largest glyph sets the line's height and baseline; line_spacing stretches the height
      // alone, so the extra room falls below the text.
      line.height = std::max(line.height, font.line_height(p.size) * line_spacing);
      line.ascent = std::max(line.ascent, font.ascent(p.size));
    }
  }
  return lines;
}

glm::vec2 extent(const std::vector<Line>& lines) {
  glm::vec2 e(0.0f);
  for (const Line& l : lines) {
    e.x = std::max(e.x, l.width);
    e.y += l.height;
  }
  return e;
}

}  // namespace

std::string Text::plain_text() const { return rich_text ? strip_rich_text(text) : text; }

glm::vec2 Text::preferred_size(Font& font, float width) const {
  const auto runs =
      rich_text ? parse_rich_text(text, font_size, bold, color) : std::vector<TextRun>{{text, font_size, bold, color}};
  return extent(layout_lines(font, runs, 1.0f, word_wrap ? width : 0.0f, line_spacing, font_size));
}

void Text::build_quads(const UiDrawContext& ctx) {
  const UiRect* r = rect();
  if (!r || text.empty() || !ctx.font.loaded()) return;
  const UiBox box = r->box_px();
  const glm::vec2 box_size = box.size();
  const float scale = r->scale_px();
  // A colour tag replaces the text's colour for its run; the control tint still applies.
  auto runs =
      rich_text ? parse_rich_text(text, font_size, bold, color) : std::vector<TextRun>{{text, font_size, bold, color}};
  const float wrap = word_wrap ? box_size.x : 0.0f;
  auto lines = layout_lines(ctx.font, runs, scale, wrap, line_spacing, font_size);
  if (best_fit) {
    float fit = 1.0f;
    // Each step shrinks the runs by a tenth, e.g. 24, 21.6, 19.44, and lays out afresh because
    // smaller glyphs break at other places. Half a pixel of slack keeps rounding from forcing a
    // step.
    while (fit * font_size > min_size) {
      const glm::vec2 e = extent(lines);
      if (e.x <= box_size.x + 0.5f && e.y <= box_size.y + 0.5f) break;
      fit *= 0.9f;
      lines = layout_lines(ctx.font, runs, scale * fit, wrap, line_spacing, font_size * fit);
    }
  }
  const glm::vec2 e = extent(lines);
  float y = box.min.y;
  // Text taller than the box gives a negative shift and overhangs evenly: 140 in a box of 100
  // starts 20 above it.
  if (v_align == VAlign::middle) y += (box_size.y - e.y) * 0.5f;
  if (v_align == VAlign::bottom) y += box_size.y - e.y;
  for (const Line& line : lines) {
    float x = box.min.x;
    if (h_align == HAlign::center) x += (box_size.x - line.width) * 0.5f;
    if (h_align == HAlign::right) x += box_size.x - line.width;
    const float baseline = y + line.ascent;
    for (const Placed& p : line.glyphs) {
      if (p.cp == ' ') continue;
      const Glyph& g = ctx.font.glyph(p.cp, p.bold);
      const float k = p.size / Font::kBakeSize;
      Quad2D q;
      q.min_px = glm::vec2(std::round(x + p.x + g.offset.x * k), baseline + g.offset.y * k);
      q.max_px = q.min_px + g.size * k;
      q.uv_min = g.uv_min;
      q.uv_max = g.uv_max;
      q.color = p.color * tint;
      q.image = &ctx.font.atlas();
      ctx.add(q);
    }
    y += line.height;
  }
}

}  // namespace engine
