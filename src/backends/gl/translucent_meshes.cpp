#include "backends/gl/translucent_meshes.hpp"

#include <epoxy/gl.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <glm/gtc/type_ptr.hpp>

#include "platform/core/game_object.hpp"
#include "platform/render/mesh.hpp"
#include "platform/render/render_settings.hpp"

namespace backends {

// The opaque meshes' light and fog, with the vertex's alpha carried through.
const char* const TranslucentMeshes::kVertexShader = R"(#version 330 core
layout(location = 0) in vec3 aPosition;
layout(location = 1) in vec3 aNormal;
layout(location = 2) in vec4 aColor;
uniform mat4 uViewProjection;
uniform vec3 uLightDirection;
uniform vec3 uLightColor;
uniform vec3 uAmbient;
uniform vec3 uCameraPosition;
out vec4 vLit;
out vec3 vFromCamera;
void main() {
    float diffuse = max(dot(normalize(aNormal), -uLightDirection), 0.0);
    vLit = vec4(aColor.rgb * (uAmbient + uLightColor * diffuse), aColor.a);
    vFromCamera = aPosition - uCameraPosition;
    gl_Position = uViewProjection * vec4(aPosition, 1.0);
}
)";

const char* const TranslucentMeshes::kFragmentShader = R"(#version 330 core
in vec4 vLit;
in vec3 vFromCamera;
out vec4 fragColor;
uniform vec2 uFog;
uniform vec3 uFogColor;
void main() {
    float fog = clamp(length(vFromCamera) * uFog.x + uFog.y, 0.0, 1.0);
    fragColor = vec4(mix(vLit.rgb, uFogColor, fog), vLit.a);
}
)";

void TranslucentMeshes::setUp(unsigned program) {
    program_ = program;
    if (!program_) return;
    viewProjection_ = glGetUniformLocation(program_, "uViewProjection");
    lightDirection_ = glGetUniformLocation(program_, "uLightDirection");
    lightColor_ = glGetUniformLocation(program_, "uLightColor");
    ambient_ = glGetUniformLocation(program_, "uAmbient");
    cameraPosition_ = glGetUniformLocation(program_, "uCameraPosition");
    fog_ = glGetUniformLocation(program_, "uFog");
    fogColor_ = glGetUniformLocation(program_, "uFogColor");
    glGenVertexArrays(1, &vao_);
    glGenBuffers(1, &vbo_);
    glGenBuffers(1, &ibo_);
    glBindVertexArray(vao_);
    glBindBuffer(GL_ARRAY_BUFFER, vbo_);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, ibo_);
    const auto attribute = [](GLuint index, GLint size, std::size_t offset) {
        glEnableVertexAttribArray(index);
        glVertexAttribPointer(index, size, GL_FLOAT, GL_FALSE, static_cast<GLsizei>(sizeof(MeshVertex)),
                              reinterpret_cast<const void*>(static_cast<std::uintptr_t>(offset)));
    };
    attribute(0, 3, offsetof(MeshVertex, position));
    attribute(1, 3, offsetof(MeshVertex, normal));
    attribute(2, 4, offsetof(MeshVertex, color));
    glBindVertexArray(0);
}

void TranslucentMeshes::release() {
    if (!program_) return;
    glDeleteVertexArrays(1, &vao_);
    const GLuint buffers[] = {vbo_, ibo_};
    glDeleteBuffers(2, buffers);
    glDeleteProgram(program_);
    program_ = vao_ = vbo_ = ibo_ = 0;
    seen_.clear();
}

void TranslucentMeshes::collect(const std::vector<engine::MeshRenderer*>& renderers,
                                const std::vector<engine::Camera::ViewVolume>& volumes) {
    seen_.clear();
    if (!program_) return;
    for (const engine::MeshRenderer* r : renderers) {
        if (!r->seeThrough() || !r->mesh || r->mesh->positions.empty() || !r->isActiveAndEnabled()) continue;
        const engine::Bounds box = r->worldBounds();
        if (std::any_of(volumes.begin(), volumes.end(), [&](const engine::Camera::ViewVolume& v) { return v.contains(box); })) {
            seen_.push_back(r);
        }
    }
}

int TranslucentMeshes::draw(const engine::Camera& camera, const engine::Mat4& viewProjection,
                            const engine::RenderSettings& settings, engine::Vec3 lightDirection, engine::Color lightColor) {
    if (seen_.empty()) return 0;
    const engine::Vec3 eye = camera.transform().position();
    farFirst_.clear();
    for (const engine::MeshRenderer* r : seen_) {
        const engine::Vec3 d = r->worldBounds().center - eye;
        farFirst_.emplace_back(glm::dot(d, d), r);
    }
    std::stable_sort(farFirst_.begin(), farFirst_.end(), [](const auto& a, const auto& b) { return a.first > b.first; });
    batch_.clear();
    for (const auto& [distance, r] : farFirst_) batch_.add(*r, std::clamp(r->opacity, 0.0f, 1.0f));
    if (batch_.indices().empty()) return 0;

    glUseProgram(program_);
    glUniformMatrix4fv(viewProjection_, 1, GL_FALSE, glm::value_ptr(viewProjection));
    glUniform3f(lightDirection_, lightDirection.x, lightDirection.y, lightDirection.z);
    glUniform3f(lightColor_, lightColor.r, lightColor.g, lightColor.b);
    const engine::Color& ambient = settings.ambientSkyColor;
    glUniform3f(ambient_, ambient.r, ambient.g, ambient.b);
    glUniform3f(cameraPosition_, eye.x, eye.y, eye.z);
    const float fogPerUnit = settings.fog ? 1.0f / std::max(settings.fogEnd - settings.fogStart, 0.001f) : 0.0f;
    glUniform2f(fog_, fogPerUnit, -settings.fogStart * fogPerUnit);
    glUniform3f(fogColor_, settings.fogColor.r, settings.fogColor.g, settings.fogColor.b);

    glBindVertexArray(vao_);
    glBindBuffer(GL_ARRAY_BUFFER, vbo_);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(batch_.vertices().size() * sizeof(MeshVertex)),
                 batch_.vertices().data(), GL_STREAM_DRAW);
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(batch_.indices().size() * sizeof(std::uint32_t)),
                 batch_.indices().data(), GL_STREAM_DRAW);

    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LESS);
    glDepthMask(GL_FALSE);
    glEnable(GL_BLEND);
    glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    glEnable(GL_CULL_FACE);
    glCullFace(GL_BACK);
    glFrontFace(GL_CW);
    glDrawElements(GL_TRIANGLES, static_cast<GLsizei>(batch_.indices().size()), GL_UNSIGNED_INT, nullptr);
    glDisable(GL_CULL_FACE);
    glDisable(GL_BLEND);
    glDepthMask(GL_TRUE);
    glBindVertexArray(0);
    return 1;
}

}  // namespace backends
