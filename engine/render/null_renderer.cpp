/*
 * Each frame is planned, then counted into freshly zeroed stats; engine and alpha go unused.
 */
#include "engine/render/frame_plan.h"
#include "engine/render/renderer.h"

namespace engine {

void NullRenderer::render(Engine& /*engine*/, float /*alpha*/, const DrawList2D* overlay) {
  planner_.plan(*this, target_size_, overlay);
  stats_ = FrameStats{};
  planner_.count(stats_, overlay);
}

}  // namespace engine
