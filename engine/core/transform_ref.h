#pragma once
// A weak reference to a scene object's transform. A transform lives inside its object, so the
// reference holds the object's Ref and turns null with it, as a Ref does.
#include <cstddef>

#include "engine/core/ref.h"
#include "engine/core/scene_object.h"
#include "engine/core/transform.h"

namespace engine {

class TransformRef {
 public:
  TransformRef() = default;
  TransformRef(std::nullptr_t) {}
  TransformRef(Transform* target) : owner_(target ? &target->owner() : nullptr) {}

  Transform* get() const {
    SceneObject* owner = owner_.get();
    return owner ? &owner->transform() : nullptr;
  }
  Transform* operator->() const { return get(); }
  Transform& operator*() const { return *get(); }
  explicit operator bool() const { return owner_.get() != nullptr; }
  bool operator==(const Transform* other) const { return get() == other; }

 private:
  Ref<SceneObject> owner_;
};

}  // namespace engine
