#include "platform/graphics/ParticleBurst.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "platform/core/Fields.h"
#include "platform/core/Scene.h"
#include "platform/core/SceneObject.h"

namespace ts {

namespace {

// Frames asked for beyond each update with particles in flight.
constexpr float kAwakeSeconds = 0.1f;

std::vector<ParticleBurst*>& LiveBursts() {
    static std::vector<ParticleBurst*> list;
    return list;
}

}  // namespace

void ParticleBurst::Throw(Particle& p) {
    Random& random = GetScene().Rand();
    // Uniform over the cap of directions within `spread` of +y: the height along y is uniform between
    // cos(spread) and 1 (Archimedes), the turn about y uniform over a full circle.
    const float cap = std::cos(glm::radians(std::clamp(spread, 0.0f, 180.0f)));
    const float up = random.Range(cap, 1.0f);
    const float turn = random.Range(0.0f, 2.0f * std::numbers::pi_v<float>);
    const float across = std::sqrt(std::max(0.0f, 1.0f - up * up));
    const Vec3 local{across * std::cos(turn), up, across * std::sin(turn)};
    const Transform& transform = GetTransform();
    p.position = transform.Position();
    p.velocity = transform.Rotation() * local * random.Range(speed.x, speed.y);
    p.lifetime = random.Range(lifetime.x, lifetime.y);
    p.age = 0;
}

void ParticleBurst::Emit() {
    throwDue_ = false;
    particles_.clear();
    const auto n = static_cast<std::size_t>(std::max(0, count));
    particles_.resize(n);
    for (Particle& p : particles_) Throw(p);
}

float ParticleBurst::SizeOf(const Particle& p) const {
    return glm::mix(startSize, endSize, std::clamp(p.Life(), 0.0f, 1.0f));
}

Color ParticleBurst::ColorOf(const Particle& p) const {
    return Lerp(startColor, endColor, std::clamp(p.Life(), 0.0f, 1.0f));
}

void ParticleBurst::OnEnable() {
    LiveBursts().push_back(this);
    particles_.clear();
    throwDue_ = true;
}

void ParticleBurst::OnDisable() {
    std::erase(LiveBursts(), this);
    particles_.clear();
    throwDue_ = false;
}

void ParticleBurst::Update() {
    // Moving particles need frames: the window loop must not sleep while any fly.
    if (throwDue_ || (!particles_.empty() && simulationSpeed > 0)) GetScene().KeepAwake(kAwakeSeconds);
    if (throwDue_) {
        Emit();
        return;
    }
    const float dt = Time().deltaTime * std::max(0.0f, simulationSpeed);
    if (dt <= 0) return;
    for (std::size_t i = 0; i < particles_.size();) {
        Particle& p = particles_[i];
        p.age += dt;
        if (p.age >= p.lifetime) {
            if (loop) {
                Throw(p);
            } else {
                // Dead: the last one takes its place; the vector keeps its memory.
                p = particles_.back();
                particles_.pop_back();
                continue;
            }
        } else {
            p.velocity += gravity * dt;  // semi-implicit Euler: steady under any frame time
            p.position += p.velocity * dt;
        }
        ++i;
    }
}

void ParticleBurst::Collect(const Scene& scene, std::vector<ParticleBurst*>& out) {
    out.clear();
    for (ParticleBurst* burst : LiveBursts())
        if (&burst->GetScene() == &scene) out.push_back(burst);
}

void ParticleBurst::Describe(Fields& f) {
    f.Field("count", count);
    f.Field("speed", speed);
    f.Field("lifetime", lifetime);
    f.Field("spread", spread);
    f.Field("startSize", startSize);
    f.Field("endSize", endSize);
    f.Field("startColor", startColor);
    f.Field("endColor", endColor);
    f.Field("gravity", gravity);
    f.Field("sprite", sprite);
    f.Field("loop", loop);
    f.Field("simulationSpeed", simulationSpeed);
}

}  // namespace ts
