#pragma once
// Small builders the model files share: a coloured box placed in a merged mesh.

#include "platform/render/mesh_library.hpp"

namespace content::parts {

inline engine::meshes::MeshPart boxAt(engine::Vec3 size, engine::Color c, engine::Vec3 pos,
                                      engine::Quat rot = engine::identityRotation()) {
    return engine::meshes::MeshPart{engine::meshes::box(size, c), engine::Color::white(), pos, rot,
                                    engine::Vec3{1.0f}};
}

}  // namespace content::parts
