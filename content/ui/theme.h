#pragma once
// The one look of every screen the game builds (splash, menu, garage, settings, level HUD and
// panels): its colours, the sizes of its shapes and its font sizes. A screen takes its values from
// here so the screens cannot drift apart.
#include <glm/glm.hpp>

namespace content {

namespace colour {
inline constexpr glm::vec4 kPanel{0.07f, 0.1f, 0.18f, 0.92f};    // full-width bars and HUD cards
inline constexpr glm::vec4 kBackdrop{0.07f, 0.1f, 0.18f, 1.0f};  // an opaque screen under a list
inline constexpr glm::vec4 kCard{0.13f, 0.18f, 0.3f, 0.95f};     // cards over a shade
inline constexpr glm::vec4 kShade{0.0f, 0.0f, 0.0f, 0.6f};       // behind a modal card
inline constexpr glm::vec4 kBlue{0.15f, 0.42f, 0.86f, 1.0f};
inline constexpr glm::vec4 kGreen{0.16f, 0.66f, 0.32f, 1.0f};  // go, buy, confirm
inline constexpr glm::vec4 kOrange{0.95f, 0.55f, 0.12f, 1.0f};
inline constexpr glm::vec4 kRed{0.82f, 0.2f, 0.2f, 1.0f};
inline constexpr glm::vec4 kGrey{0.35f, 0.38f, 0.45f, 1.0f};    // neutral buttons
inline constexpr glm::vec4 kTooDear{1.0f, 0.42f, 0.38f, 1.0f};  // a price the coins do not reach
inline constexpr glm::vec4 kGold{1.0f, 0.8f, 0.15f, 1.0f};      // coins, stars, titles, hints
inline constexpr glm::vec4 kCoinRim{0.85f, 0.6f, 0.05f, 1.0f};
inline constexpr glm::vec4 kWhite{1.0f, 1.0f, 1.0f, 1.0f};
inline constexpr glm::vec4 kSoftWhite{1.0f, 1.0f, 1.0f, 0.8f};  // captions beside values
inline constexpr glm::vec4 kDim{1.0f, 1.0f, 1.0f, 0.18f};       // empty star slots
inline constexpr glm::vec4 kNavy{0.04f, 0.07f, 0.16f, 1.0f};    // splash backgrounds
inline constexpr glm::vec4 kPoliceBlue{0.1f, 0.35f, 0.95f, 1.0f};
inline constexpr glm::vec4 kPoliceRed{0.92f, 0.12f, 0.15f, 1.0f};
}  // namespace colour

// Reference pixels of the 1280x720 canvas.
namespace shape {
inline constexpr float kButtonCorner = 16.0f;
inline constexpr float kSmallButtonCorner = 14.0f;
inline constexpr float kCardCorner = 24.0f;
inline constexpr float kRoundButton = 84.0f;  // the HUD's round buttons
// What a dialog keeps clear of the window's edges: a little at the sides, a banner strip (50) and a
// gap at the top and bottom. A dialog larger than the room left shrinks to fit.
inline constexpr glm::vec2 kDialogMargin{16.0f, 58.0f};
}  // namespace shape

// Touch sizes in points (CSS pixels in the browser), whatever the window's scale: the least a
// fingertip hits reliably. A control drawn smaller takes touches in a box this size about it.
namespace touch {
inline constexpr float kMinTarget = 44.0f;
}  // namespace touch

// Font sizes in reference pixels.
namespace font {
inline constexpr float kTitle = 44.0f;
inline constexpr float kCardTitle = 40.0f;
inline constexpr float kButtonMax = 34.0f;  // a button's label: 0.42 of its height, at most this
inline constexpr float kBody = 28.0f;
inline constexpr float kRow = 24.0f;  // settings rows, small buttons
inline constexpr float kSmall = 17.0f;
inline constexpr float kButtonShare = 0.42f;
}  // namespace font

// How screens move, in seconds of real time.
namespace motion {
inline constexpr float kPanelFade = 0.2f;  // a panel or dialog fading in as it is shown
inline constexpr float kSceneFade = 0.4f;  // the black cover lifting as a scene opens
inline constexpr float kStarGrow = 0.35f;  // a result star growing in
inline constexpr float kFadeFrom = 0.25f;  // a fading panel's first alpha
inline constexpr float kGrowFrom = 0.2f;   // a growing star's first scale
}  // namespace motion

}  // namespace content
