#include "engine/ui/focus_navigation.h"

#include <cmath>
#include <limits>

namespace engine {
namespace {

// How much a sideways step counts against a control, beside the step the player asked for.
constexpr float kSidewaysWeight = 2.0f;

}  // namespace

int nearest_in_direction(const UiBox& from, const std::vector<UiBox>& candidates, FocusDirection direction) {
  const glm::vec2 c = from.center();
  int best = -1;
  float best_cost = std::numeric_limits<float>::max();
  for (int i = 0; i < static_cast<int>(candidates.size()); ++i) {
    const UiBox& b = candidates[static_cast<std::size_t>(i)];
    const glm::vec2 bc = b.center(), d = bc - c;
    float ahead = 0.0f, sideways = 0.0f;
    bool beyond = false;  // its centre lies past the edge of `from` on that side
    switch (direction) {
      case FocusDirection::up: ahead = -d.y, sideways = d.x, beyond = bc.y < from.min.y; break;
      case FocusDirection::down: ahead = d.y, sideways = d.x, beyond = bc.y > from.max.y; break;
      case FocusDirection::left: ahead = -d.x, sideways = d.y, beyond = bc.x < from.min.x; break;
      case FocusDirection::right: ahead = d.x, sideways = d.y, beyond = bc.x > from.max.x; break;
    }
    // A control beside this one, a little lower, is not "down" from it.
    if (!beyond) continue;
    const float cost = ahead + kSidewaysWeight * std::abs(sideways);
    if (cost < best_cost) {
      best_cost = cost;
      best = i;
    }
  }
  return best;
}

int first_in_reading_order(const std::vector<UiBox>& candidates) {
  int best = -1;
  for (int i = 0; i < static_cast<int>(candidates.size()); ++i) {
    if (best < 0) {
      best = i;
      continue;
    }
    const UiBox& b = candidates[static_cast<std::size_t>(i)];
    const UiBox& k = candidates[static_cast<std::size_t>(best)];
    // Boxes that overlap in height are one row, read left to right.
    const bool same_row = b.min.y < k.max.y && k.min.y < b.max.y;
    if (same_row ? b.min.x < k.min.x : b.min.y < k.min.y) best = i;
  }
  return best;
}

}  // namespace engine
