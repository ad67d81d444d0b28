#pragma once
// A burst of small flat particles from its object: sparks of a solved puzzle, confetti, a fountain.
//
// Each time the component is enabled it throws `count` particles from its object's world position,
// each in its own random direction at its own speed, and each lives its own lifetime. The throw happens
// in the first Update after enabling (in the frame of the enabling, when objects wake at its start), so
// settings made in code right after adding or enabling the component count; particles start moving in
// the next frame. Particles live in the world (world units and seconds): once thrown they no longer
// follow the object. Gravity bends their paths; over its life a particle's size and colour go linearly
// from their start to their end values. Without `loop` the burst is over when its last particle dies;
// with it, a particle that dies is thrown again at once from where the object is then, so the burst
// becomes a steady fountain. Disabling the component drops every particle.
//
// Randomness comes from the scene's seeded generator, four draws per particle thrown, so a run with
// the same seed throws the same particles. Simulation runs in Update by the frame time times
// simulationSpeed (0 holds every particle where it is); while particles fly the burst keeps the scene
// awake (Scene::KeepAwake), so a window that sleeps when nothing moves goes on drawing them.
//
// Drawing belongs to the renderer: each particle is a square facing the camera, `size` world units
// across, tinted by its colour, drawn over the 3D pass and under the UI, far ones first. With no sprite
// the renderer draws a soft round dot. This class knows nothing of the GPU.
//
// Designer settings (Describe):
//   count            int    particles per burst (0 or more)
//   speed            [min, max] world units per second at the throw
//   lifetime         [min, max] seconds
//   spread           degrees: directions lie within this angle of the object's up (+y); 180 is every
//                    direction, 0 straight up
//   startSize        world units across at birth;  endSize  at death
//   startColor       colour at birth;              endColor at death (alpha too)
//   gravity          [x, y, z] world units per second squared
//   sprite           the picture of one particle; null: a soft round dot
//   loop             thrown again as they die
//   simulationSpeed  multiplies the frame time (1: real time)
#include <memory>
#include <span>
#include <string_view>
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Math.h"

namespace ts {

class Scene;
struct Sprite;

class ParticleBurst final : public Component {
public:
    struct Particle {
        Vec3 position{0, 0, 0};  // world units
        Vec3 velocity{0, 0, 0};  // world units per second
        float age = 0;           // seconds since its throw
        float lifetime = 1;      // seconds it lives

        // 0 at birth, 1 at death.
        float Life() const { return lifetime > 0 ? age / lifetime : 1.0f; }
    };

    int count = 40;
    Vec2 speed{2, 4};
    Vec2 lifetime{0.8f, 1.4f};
    float spread = 180;
    float startSize = 0.3f;
    float endSize = 0.05f;
    Color startColor{1, 0.9f, 0.4f, 1};
    Color endColor{1, 0.4f, 0.1f, 0};
    Vec3 gravity{0, -4, 0};
    std::shared_ptr<Sprite> sprite;
    bool loop = false;
    float simulationSpeed = 1;

    // Throws a new burst now, dropping the particles of the last one (enabling asks for this).
    void Emit();
    // True while any particle lives, or a throw is due: always while a looping burst with particles runs.
    bool IsAlive() const { return !particles_.empty() || (throwDue_ && count > 0); }
    // The living particles, in no particular order; valid until the next Update, Emit or disable.
    std::span<const Particle> Particles() const { return particles_; }
    // A particle's size (world units across) and colour now.
    float SizeOf(const Particle& particle) const;
    Color ColorOf(const Particle& particle) const;

    // The live (active and enabled) bursts of `scene`, in the order they were enabled. `out` is cleared
    // and refilled; it allocates only when it has to grow.
    static void Collect(const Scene& scene, std::vector<ParticleBurst*>& out);

    void Describe(Fields& fields) override;
    std::string_view KindName() const override { return "ParticleBurst"; }

protected:
    void OnEnable() override;
    void OnDisable() override;
    void Update() override;

private:
    void Throw(Particle& particle);

    std::vector<Particle> particles_;
    bool throwDue_ = false;  // enabled since the last Update
};

}  // namespace ts
