#pragma once
// Particles of the scene's effects (rain, drops, snow, a nitrous flame,
// sparks), simulated on the CPU each frame and drawn as camera-facing quads.
// They use their own random source, so drawing never changes the game's.

#include <cstdint>
#include <random>
#include <vector>

#include "backends/gl/world_text_batch.hpp"
#include "platform/core/object.hpp"

namespace engine {
class Effect;
class Scene;
}  // namespace engine

namespace backends {

struct ParticleVertex {
    float center[3];
    float corner[2];  // offset along the camera's right and up, world units
    float color[4];
};

class ParticleEffects {
public:
    // No effect keeps more than this many particles alive.
    static constexpr std::size_t kMaxPerEffect = 4000;

    // Advances every playing effect by `dt` seconds (spawning, moving, ageing).
    void simulate(const engine::Scene& scene, float dt);
    void simulate(const std::vector<engine::Effect*>& effects, float dt);
    // Quads of every live particle.
    const std::vector<ParticleVertex>& vertices();
    std::size_t particleCount() const;

private:
    struct Particle {
        engine::Vec3 position{0.0f};
        engine::Vec3 velocity{0.0f};
        float age = 0.0f;
        float life = 1.0f;
        float size = 0.1f;
    };
    struct Emitter {
        engine::Handle effect;
        std::vector<Particle> particles;
        float carry = 0.0f;  // fraction of a particle owed from the last frame
        bool seen = false;
    };

    void spawn(const engine::Effect& effect, Emitter& emitter, int count);
    float random(float a, float b) { return std::uniform_real_distribution<float>(a, b)(rng_); }

    std::vector<Emitter> emitters_;
    std::vector<ParticleVertex> vertices_;
    std::minstd_rand rng_{12345};
};

}  // namespace backends
