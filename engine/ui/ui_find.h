#pragma once
// UI elements addressed by name, for the scenario runner and behaviour tests. A name is an object
// name or a path "Panel/Button"; the active scene is searched first (active objects before
// inactive ones), then the persistent scene.
#include <optional>
#include <string>
#include <string_view>

#include "engine/ui/ui.h"

namespace engine {

SceneObject* find_element(Engine& engine, std::string_view name);
// True when the element and its ancestors are active, it sits under an enabled canvas, its alpha
// and scale are not zero, and its rectangle lies at least partly inside the window.
bool is_visible(Engine& engine, std::string_view name);
bool is_visible(Engine& engine, const SceneObject& object);
// The text of the Text on the element or, failing that, the first one below it (markup kept).
std::optional<std::string> text_of(Engine& engine, std::string_view name);

enum class TapOutcome { done, not_found, not_visible, not_interactable, blocked, no_control };
// Taps the Button/Toggle on the element (or the first one below it) as a finger would.
TapOutcome tap(Engine& engine, std::string_view name);
const char* to_string(TapOutcome outcome);

}  // namespace engine
