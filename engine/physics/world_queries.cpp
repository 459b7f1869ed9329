/*
 * Answers ray and swept-sphere queries against the Bullet world. A query syncs the world, rejects
 * unusable input, normalises the direction and lets Bullet search through a callback that filters
 * objects and remembers which child shape was hit. make_hit then translates the closest result
 * into colliders, scene objects and bodies. Bad input and a plain miss both return nullopt, so
 * callers can't tell them apart.
 */
#include <cmath>

#include "engine/physics/detail/bullet_world.h"

namespace engine::detail {

namespace {

// Runs on broadphase candidates before the exact shape test, so a refused object cannot hide an
// accepted one behind it.
bool accept(const btCollisionObject* o, const QueryFilter& f) {
  auto* state = static_cast<const ObjectState*>(o->getUserPointer());
  if (!state) return false;
  if (state->trigger && !f.hit_triggers) return false;
  // The object's user index is read as its layer. Layer 3 gives bit 8, so a mask of 9 (layers 0
  // and 3) lets it through.
  if (!(layer_bit(o->getUserIndex()) & f.layers)) return false;
  if (f.ignore_body && state->body && state->body->rb == f.ignore_body) return false;
  return true;
}

struct RayCallback : btCollisionWorld::ClosestRayResultCallback {
  RayCallback(const btVector3& from, const btVector3& to, const QueryFilter& f)
      : ClosestRayResultCallback(from, to), filter(f) {}
  bool needsCollision(btBroadphaseProxy* proxy) const override {
    return accept(static_cast<const btCollisionObject*>(proxy->m_clientObject), filter);
  }
  btScalar addSingleResult(btCollisionWorld::LocalRayResult& r, bool normal_in_world) override {
    // For a compound, Bullet reports the child index in m_triangleIndex; with no shape info the
    // part is 0. Bullet passes on only hits nearer than the closest so far, so overwriting part
    // keeps it in step with the object the base class stores.
    part = r.m_localShapeInfo ? r.m_localShapeInfo->m_triangleIndex : 0;
    return ClosestRayResultCallback::addSingleResult(r, normal_in_world);
  }
  const QueryFilter& filter;
  int part = 0;
};

struct SweepCallback : btCollisionWorld::ClosestConvexResultCallback {
  SweepCallback(const btVector3& from, const btVector3& to, const QueryFilter& f)
      : ClosestConvexResultCallback(from, to), filter(f) {}
  bool needsCollision(btBroadphaseProxy* proxy) const override {
    return accept(static_cast<const btCollisionObject*>(proxy->m_clientObject), filter);
  }
  btScalar addSingleResult(btCollisionWorld::LocalConvexResult& r, bool normal_in_world) override {
    part = r.m_localShapeInfo ? r.m_localShapeInfo->m_triangleIndex : 0;
    return ClosestConvexResultCallback::addSingleResult(r, normal_in_world);
  }
  // Held by reference, so the callback must not outlive the caller's filter; both queries use it
  // only within their own call.
  const QueryFilter& filter;
  int part = 0;
};

// Dereferences the user pointer unchecked, relying on accept having refused objects without one.
// If the part has no collider, collider and object stay null while the point, normal, distance and
// body are still filled.
RaycastHit make_hit(const btCollisionObject* o, int part, glm::vec3 point, glm::vec3 normal, float distance) {
  RaycastHit hit;
  hit.point_ws = point;
  hit.normal_ws = normal;
  hit.distance = distance;
  auto* state = static_cast<const ObjectState*>(o->getUserPointer());
  if (ColliderState* c = state->part(part); c && c->collider) {
    hit.collider = c->collider;
    hit.object = &c->collider->object();
  }
  if (state->body) hit.body = state->body->rb;
  return hit;
}

}  // namespace

std::optional<RaycastHit> WorldImpl::raycast(glm::vec3 origin, glm::vec3 dir, float max_distance,
                                             const QueryFilter& f) {
  sync();
  const float len = glm::length(dir);
  // Written as !(x > 0) because NaN fails every comparison: len <= 0 would let a NaN direction
  // through. An infinite distance is refused since it would put the ray's end at infinity.
  if (!(len > 0.0f) || !(max_distance > 0.0f) || !finite(origin) || !std::isfinite(max_distance)) return std::nullopt;
  dir /= len;
  const btVector3 from = to_bt(origin), to = to_bt(origin + dir * max_distance);
  RayCallback cb(from, to, f);
  dynamics_->rayTest(from, to, cb);
  if (!cb.hasHit()) return std::nullopt;
  return make_hit(cb.m_collisionObject, cb.part, to_glm(cb.m_hitPointWorld),
                  glm::normalize(to_glm(cb.m_hitNormalWorld)), cb.m_closestHitFraction * max_distance);
}

std::optional<RaycastHit> WorldImpl::sphere_cast(glm::vec3 origin, float radius, glm::vec3 dir, float max_distance,
                                                 const QueryFilter& f) {
  sync();
  const float len = glm::length(dir);
  if (!(len > 0.0f) || !(max_distance > 0.0f) || !(radius > 0.0f) || !finite(origin)) return std::nullopt;
  dir /= len;
  btSphereShape sphere(radius);
  btTransform from = btTransform::getIdentity(), to = btTransform::getIdentity();
  from.setOrigin(to_bt(origin));
  to.setOrigin(to_bt(origin + dir * max_distance));
  SweepCallback cb(from.getOrigin(), to.getOrigin(), f);
  dynamics_->convexSweepTest(&sphere, from, to, cb);
  if (!cb.hasHit()) return std::nullopt;
  // The fraction measures the centre's path, while the point lies on the surface hit. A sphere of
  // radius 0.5 cast down 20 m from 10 m above a floor stops at a fraction of about 0.475, so the
  // distance is about 9.5 with the point on the floor.
  return make_hit(cb.m_hitCollisionObject, cb.part, to_glm(cb.m_hitPointWorld),
                  glm::normalize(to_glm(cb.m_hitNormalWorld)), cb.m_closestHitFraction * max_distance);
}

}  // namespace engine::detail
