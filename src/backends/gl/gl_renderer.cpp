/*
 * Draws the scene of an engine::Scene with OpenGL 3.3 or GLES 3, one frame at a time. render()
 * refreshes the object lists, moves the particles, takes the scene scale and calls draw(); there
 * prepare() uploads what the cameras share, drawCamera() runs once for each camera, the scaled
 * image is presented, and the UI and any screenshots follow at full resolution. State holds the GL
 * objects and the per-frame lists, whose storage is reused. The passes lean on each other's GL
 * state, so each one puts back the depth mask, blending and culling it changed. The constructor
 * needs a current GL context, and releaseGl() must run while that context still exists.
 */
#include "backends/gl/gl_renderer.hpp"

#include <epoxy/gl.h>

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <initializer_list>
#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtc/type_ptr.hpp>

#include "backends/gl/mesh_instances.hpp"
#include "backends/gl/particle_effects.hpp"
#include "backends/gl/png_writer.hpp"
#include "backends/gl/render_lists.hpp"
#include "backends/gl/scene_target.hpp"
#include "backends/gl/translucent_meshes.hpp"
#include "backends/gl/ui_font.hpp"
#include "backends/gl/ui_painter.hpp"
#include "backends/gl/world_text_batch.hpp"
#include "platform/core/game_object.hpp"
#include "platform/core/scene.hpp"
#include "platform/log/log.hpp"
#include "platform/render/render_components.hpp"
#include "platform/render/render_scale.hpp"
#include "platform/render/render_settings.hpp"
#include "platform/ui/ui_components.hpp"
#include "platform/ui/ui_system.hpp"

namespace backends {

namespace {

// Needs no vertex buffer: gl_VertexID 0, 1 and 2 give the corners (-1,-1), (3,-1) and (-1,3), and
// the part outside the screen is clipped. Depth comes out at exactly 1, the far plane, which is
// why drawSky() tests with GL_LEQUAL.
constexpr const char* kSkyVertex = R"(#version 330 core
out vec3 vDirection;
uniform mat3 uCameraRotation;
uniform vec2 uTanHalfFov;
void main() {
    // One triangle that covers the screen. The view ray is linear across it, so it is
    // interpolated exactly and only normalised per pixel.
    vec2 p = vec2(float((gl_VertexID << 1) & 2), float(gl_VertexID & 2)) * 2.0 - 1.0;
    vDirection = uCameraRotation * vec3(p * uTanHalfFov, 1.0);
    gl_Position = vec4(p, 1.0, 1.0);
}
)";

// Below the horizon the blend is complete at y = -0.25, about 14 degrees down, since -y * 4 is
// then 1. Above it the polynomial gives 0 at the horizon and about 0.999 straight up, so the two
// halves meet in uHorizon without a seam.
constexpr const char* kSkyFragment = R"(#version 330 core
in vec3 vDirection;
out vec4 fragColor;
uniform vec3 uTop;
uniform vec3 uHorizon;
uniform vec3 uBottom;
void main() {
    float y = vDirection.y * inversesqrt(dot(vDirection, vDirection));
    // Up from the horizon the gradient follows pow(y, 0.6); as a polynomial in sqrt(y)
    // (within 0.3 of a colour step) it costs a fraction of pow on a software rasteriser.
    float s = sqrt(max(y, 0.0));
    float up = s * (0.4834264 + s * (1.6609700 + s * (-2.8743737 + s * (2.6897154 + s * -0.9609017))));
    float down = clamp(-y * 4.0, 0.0, 1.0);
    vec3 c = y >= 0.0 ? mix(uHorizon, uTop, up) : mix(uHorizon, uBottom, down);
    fragColor = vec4(c, 1.0);
}
)";

// Lit per vertex: every face of our low-poly meshes has one normal and one colour,
// so the light is the same across it and the fragment shader only adds the fog.
constexpr const char* kMeshVertex = R"(#version 330 core
layout(location = 0) in vec3 aPosition;
layout(location = 1) in vec3 aNormal;
layout(location = 2) in vec4 aColor;
// Per renderer: its model matrix, normal matrix and tint.
layout(location = 3) in vec4 aModel0;
layout(location = 4) in vec4 aModel1;
layout(location = 5) in vec4 aModel2;
layout(location = 6) in vec4 aModel3;
layout(location = 7) in vec3 aNormal0;
layout(location = 8) in vec3 aNormal1;
layout(location = 9) in vec3 aNormal2;
layout(location = 10) in vec4 aTint;
uniform mat4 uViewProjection;
uniform vec3 uLightDirection;  // the way the light travels
uniform vec3 uLightColor;
uniform vec3 uAmbient;
uniform vec3 uCameraPosition;
out vec4 vLit;
out vec3 vFromCamera;
void main() {
    vec4 world = mat4(aModel0, aModel1, aModel2, aModel3) * vec4(aPosition, 1.0);
    vec3 n = normalize(mat3(aNormal0, aNormal1, aNormal2) * aNormal);
    float diffuse = max(dot(n, -uLightDirection), 0.0);
    vec4 c = aColor * aTint;
    vLit = vec4(c.rgb * (uAmbient + uLightColor * diffuse), c.a);
    vFromCamera = world.xyz - uCameraPosition;
    gl_Position = uViewProjection * world;
}
)";

// uFog holds a slope and an offset, so the fog costs one multiply and one add for a distance;
// drawCamera() works both out. With uSeeThrough at 0, the value a freshly linked program starts
// with, the output alpha is 1 whatever the vertex carries.
constexpr const char* kMeshFragment = R"(#version 330 core
in vec4 vLit;
in vec3 vFromCamera;
out vec4 fragColor;
uniform vec2 uFog;  // per unit of distance, at the camera: 0 and 0 when there is no fog
uniform vec3 uFogColor;
uniform float uSeeThrough;  // 1 in the see-through pass: the vertex's alpha is kept
void main() {
    float fog = clamp(length(vFromCamera) * uFog.x + uFog.y, 0.0, 1.0);
    fragColor = vec4(mix(vLit.rgb, uFogColor, fog), mix(1.0, vLit.a, uSeeThrough));
}
)";

// There is no model matrix here: the positions are already in world space, so the texts of a scene
// share one buffer and go out in one draw for a camera.
constexpr const char* kWorldTextVertex = R"(#version 330 core
layout(location = 0) in vec3 aPosition;
layout(location = 1) in vec2 aUv;
layout(location = 2) in vec4 aColor;
uniform mat4 uViewProjection;
out vec2 vUv;
out vec4 vColor;
void main() {
    vUv = aUv;
    vColor = aColor;
    gl_Position = uViewProjection * vec4(aPosition, 1.0);
}
)";

// The corner is spread along the camera's right and up vectors on the GPU, so each quad faces the
// camera being drawn and the same uploaded vertices serve several cameras.
constexpr const char* kParticleVertex = R"(#version 330 core
layout(location = 0) in vec3 aCenter;
layout(location = 1) in vec2 aCorner;
layout(location = 2) in vec4 aColor;
uniform mat4 uViewProjection;
uniform vec3 uCameraRight;
uniform vec3 uCameraUp;
out vec4 vColor;
void main() {
    vColor = aColor;
    gl_Position = uViewProjection * vec4(aCenter + uCameraRight * aCorner.x + uCameraUp * aCorner.y, 1.0);
}
)";

// Particles are plain colour: no texture to sample, and no discard, so hidden ones
// are rejected by depth before they are shaded.
constexpr const char* kParticleFragment = R"(#version 330 core
in vec4 vColor;
out vec4 fragColor;
void main() {
    fragColor = vColor;
}
)";

// The atlas has a single channel, so the glyph's coverage is read from red and multiplies the
// text's own alpha. Texels that would add practically nothing are dropped before blending.
constexpr const char* kTexturedFragment = R"(#version 330 core
in vec2 vUv;
in vec4 vColor;
out vec4 fragColor;
uniform sampler2D uAtlas;
void main() {
    float a = vColor.a * texture(uAtlas, vUv).r;
    if (a <= 0.002) discard;
    fragColor = vec4(vColor.rgb, a);
}
)";

// Scroll windows are cut on the CPU (UiPainter), so the UI shaders draw every fragment.
constexpr const char* kUiVertex = R"(#version 330 core
layout(location = 0) in vec2 aPosition;
layout(location = 1) in vec2 aUv;
layout(location = 2) in vec4 aColor;
uniform vec2 uScreen;
out vec2 vUv;
out vec4 vColor;
void main() {
    vUv = aUv;
    vColor = aColor;
    gl_Position = vec4(aPosition.x / uScreen.x * 2.0 - 1.0, 1.0 - aPosition.y / uScreen.y * 2.0, 0.0, 1.0);
}
)";

// No discard is needed: a fragment with alpha 0 leaves the blended colour as it was, and the UI
// does not use the depth buffer.
constexpr const char* kUiFragment = R"(#version 330 core
in vec2 vUv;
in vec4 vColor;
out vec4 fragColor;
uniform sampler2D uAtlas;
void main() {
    fragColor = vec4(vColor.rgb, vColor.a * texture(uAtlas, vUv).r);
}
)";

// Compiles one shader and returns its id, or 0 after logging the driver's message under `name`.
// link() relies on that 0 to give up.
GLuint compile(GLenum kind, const char* source, const char* name) {
    // The same shaders run on GLES 3 with its own first line.
    std::string text = source;
    if (!epoxy_is_desktop_gl()) {
        const std::string desktop = "#version 330 core\n";
        // The match is on the exact first line, newline included; a shader that opens differently
        // would reach GLES unchanged and fail to compile there. The precision line is needed
        // because GLES fragment shaders have no default precision for floats.
        if (text.starts_with(desktop)) text.replace(0, desktop.size(), "#version 300 es\nprecision highp float;\n");
    }
    const char* code = text.c_str();
    const GLuint shader = glCreateShader(kind);
    glShaderSource(shader, 1, &code, nullptr);
    glCompileShader(shader);
    GLint ok = 0;
    glGetShaderiv(shader, GL_COMPILE_STATUS, &ok);
    if (!ok) {
        // The buffer starts zeroed and GL cuts a longer message to fit with its terminator, so the
        // text can be appended as it is.
        char log[1024] = {};
        glGetShaderInfoLog(shader, sizeof log, nullptr, log);
        engine::logError("renderer", std::string("shader ") + name + " did not compile: " + log);
        glDeleteShader(shader);
        return 0;
    }
    return shader;
}

// Builds a program from two sources and returns 0 on failure, leaving no shader or program behind.
// Both stages are compiled before the check, so errors in both reach the log in one run.
GLuint link(const char* vertex, const char* fragment, const char* name) {
    const GLuint vs = compile(GL_VERTEX_SHADER, vertex, name);
    const GLuint fs = compile(GL_FRAGMENT_SHADER, fragment, name);
    if (!vs || !fs) {
        if (vs) glDeleteShader(vs);
        if (fs) glDeleteShader(fs);
        return 0;
    }
    const GLuint program = glCreateProgram();
    glAttachShader(program, vs);
    glAttachShader(program, fs);
    glLinkProgram(program);
    // Deleting an attached shader just marks it; GL frees it together with the program, so nobody
    // has to keep the two ids.
    glDeleteShader(vs);
    glDeleteShader(fs);
    GLint ok = 0;
    glGetProgramiv(program, GL_LINK_STATUS, &ok);
    if (!ok) {
        char log[1024] = {};
        glGetProgramInfoLog(program, sizeof log, nullptr, log);
        engine::logError("renderer", std::string("program ") + name + " did not link: " + log);
        glDeleteProgram(program);
        return 0;
    }
    return program;
}

// One float attribute of a vertex: its slot, its number of floats and where it sits.
struct Attribute {
    // Must equal the layout(location = ...) number in the shader that reads the buffer.
    GLuint index;
    GLint size;
    // In bytes from the start of the vertex, as offsetof gives it.
    std::size_t offset;
};

// A vertex array over a fresh vertex buffer of `Vertex`es laid out as `attributes`;
// with `elements`, a fresh index buffer is bound into it too.
template <typename Vertex>
void makeVertexArray(GLuint& vao, GLuint& vbo, std::initializer_list<Attribute> attributes,
                     GLuint* elements = nullptr) {
    glGenVertexArrays(1, &vao);
    glGenBuffers(1, &vbo);
    if (elements) glGenBuffers(1, elements);
    glBindVertexArray(vao);
    glBindBuffer(GL_ARRAY_BUFFER, vbo);
    // The index buffer binding is stored in the vertex array that is bound, so this has to come
    // after glBindVertexArray.
    if (elements) glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, *elements);
    for (const Attribute& a : attributes) {
        glEnableVertexAttribArray(a.index);
        // The call records the buffer bound to GL_ARRAY_BUFFER at this moment, so a later draw
        // needs just the vertex array. The stride is the whole vertex, which lets the attributes
        // lie interleaved.
        glVertexAttribPointer(a.index, a.size, GL_FLOAT, GL_FALSE, static_cast<GLsizei>(sizeof(Vertex)),
                              reinterpret_cast<const void*>(static_cast<std::uintptr_t>(a.offset)));
    }
}


}  // namespace

namespace {

// Uniform locations, looked up once when the programs are linked.
struct SkyUniforms {
    // GL silently ignores a write to location -1, so the default is harmless until the programs
    // are linked.
    GLint cameraRotation = -1, tanHalfFov = -1, top = -1, horizon = -1, bottom = -1;
};
struct MeshUniforms {
    GLint viewProjection = -1, lightDirection = -1, lightColor = -1, ambient = -1, cameraPosition = -1, fog = -1,
          fogColor = -1, seeThrough = -1;
};
// Shared by the UI, text and particle programs. None of them has all five uniforms; those a
// program lacks stay at -1.
struct OverlayUniforms {
    GLint viewProjection = -1, atlas = -1, cameraRight = -1, cameraUp = -1, screen = -1;
};

// The braces fill the members by position, so the lookups must keep the order in which
// OverlayUniforms declares them.
OverlayUniforms overlayUniforms(GLuint program) {
    return {glGetUniformLocation(program, "uViewProjection"), glGetUniformLocation(program, "uAtlas"),
            glGetUniformLocation(program, "uCameraRight"), glGetUniformLocation(program, "uCameraUp"),
            glGetUniformLocation(program, "uScreen")};
}

// Mesh draws per frame, shared out between the cameras; the rest of the frame
// (skies, texts, particles, UI) adds a few, so a frame stays under 50.
constexpr int kMeshDrawBudget = 32;

void set3(GLint location, engine::Vec3 v) { glUniform3f(location, v.x, v.y, v.z); }
// The colour's alpha is dropped: the uniforms set this way are vec3.
void set3(GLint location, engine::Color c) { glUniform3f(location, c.r, c.g, c.b); }

}  // namespace

struct GlRenderer::State {
    GLuint skyProgram = 0, meshProgram = 0, uiProgram = 0, textProgram = 0, particleProgram = 0;
    SkyUniforms sky;
    MeshUniforms mesh;
    OverlayUniforms ui, text, particle;
    GLuint emptyVao = 0;
    GLuint textVao = 0, textVbo = 0;
    GLuint particleVao = 0, particleVbo = 0;
    GLuint uiVao = 0, uiVbo = 0;
    GLuint atlas = 0;
    // Must stay declared before `painter` and `texts`: members are built in declaration order, and
    // both are constructed from this font.
    UiFont font;
    UiPainter painter{font};
    RenderLists lists;
    std::vector<const engine::Camera*> cameras;  // this frame's, kept to reuse its storage
    std::vector<engine::Camera::ViewVolume> volumes;  // this frame's cameras'
    MeshInstances meshes;
    TranslucentMeshes translucent;
    WorldTextBatch texts{font};
    ParticleEffects particles;
    SceneTarget target;
    // True from the moment all five programs have linked until releaseGl(). While it is false
    // draw() touches no GL.
    bool ready = false;
    // Set from the driver's name in the constructor; runInWindow() reads it to hold the scene at
    // full resolution when no scale was chosen.
    bool software = false;
};

// Row 0 is the top one, as readPixels() stores it. A pixel outside the image reads as transparent
// black instead of running past the buffer. In an image 4 wide, pixel (1, 2) starts at byte (2 * 4
// + 1) * 4 = 36.
std::array<std::uint8_t, 4> PixelImage::at(int x, int y) const {
    if (x < 0 || y < 0 || x >= width || y >= height) return {0, 0, 0, 0};
    const std::size_t i =
        (static_cast<std::size_t>(y) * static_cast<std::size_t>(width) + static_cast<std::size_t>(x)) * 4;
    return {rgba[i], rgba[i + 1], rgba[i + 2], rgba[i + 3]};
}

GlRenderer::GlRenderer() : state_(std::make_unique<State>()) {
    State& s = *state_;
    // epoxy gives the version as ten times the major number plus the minor: 33 is desktop GL 3.3,
    // 30 is GLES 3.0. Returning here leaves `ready` false, so the object exists but draws nothing.
    if (epoxy_gl_version() < (epoxy_is_desktop_gl() ? 33 : 30)) {
        engine::logError("renderer", "neither OpenGL 3.3 nor GLES 3 is available; nothing is drawn");
        return;
    }
    // glGetString may return null, in which case the driver is taken for a hardware one.
    if (const auto* name = reinterpret_cast<const char*>(glGetString(GL_RENDERER))) {
        const std::string_view renderer = name;
        s.software = renderer.find("llvmpipe") != std::string_view::npos ||
                     renderer.find("softpipe") != std::string_view::npos ||
                     renderer.find("SwiftShader") != std::string_view::npos;
    }
    s.skyProgram = link(kSkyVertex, kSkyFragment, "sky");
    s.meshProgram = link(kMeshVertex, kMeshFragment, "mesh");
    s.uiProgram = link(kUiVertex, kUiFragment, "ui");
    s.textProgram = link(kWorldTextVertex, kTexturedFragment, "3d text");
    s.particleProgram = link(kParticleVertex, kParticleFragment, "particles");
    if (s.skyProgram) {
        const GLuint p = s.skyProgram;
        // Filled by position, like the mesh uniforms below: a new uniform needs the same place in
        // the struct and in this list.
        s.sky = {glGetUniformLocation(p, "uCameraRotation"), glGetUniformLocation(p, "uTanHalfFov"),
                 glGetUniformLocation(p, "uTop"), glGetUniformLocation(p, "uHorizon"), glGetUniformLocation(p, "uBottom")};
    }
    if (s.meshProgram) {
        const GLuint p = s.meshProgram;
        s.mesh = {glGetUniformLocation(p, "uViewProjection"), glGetUniformLocation(p, "uLightDirection"),
                  glGetUniformLocation(p, "uLightColor"),     glGetUniformLocation(p, "uAmbient"),
                  glGetUniformLocation(p, "uCameraPosition"), glGetUniformLocation(p, "uFog"),
                  glGetUniformLocation(p, "uFogColor"),       glGetUniformLocation(p, "uSeeThrough")};
        s.translucent.setUp();
    }
    s.ui = overlayUniforms(s.uiProgram);
    s.text = overlayUniforms(s.textProgram);
    s.particle = overlayUniforms(s.particleProgram);

    // A core profile refuses to draw without a vertex array bound, even when the shader reads no
    // attributes. The sky uses this empty one.
    glGenVertexArrays(1, &s.emptyVao);

    // The slots and float counts here repeat the inputs of kUiVertex; the two below do the same
    // for kWorldTextVertex and kParticleVertex. Changing a vertex struct or a shader input means
    // changing both sides.
    makeVertexArray<UiVertex>(s.uiVao, s.uiVbo,
                              {{0, 2, offsetof(UiVertex, position)},
                               {1, 2, offsetof(UiVertex, uv)},
                               {2, 4, offsetof(UiVertex, color)}});
    makeVertexArray<WorldVertex>(s.textVao, s.textVbo,
                                 {{0, 3, offsetof(WorldVertex, position)},
                                  {1, 2, offsetof(WorldVertex, uv)},
                                  {2, 4, offsetof(WorldVertex, color)}});
    makeVertexArray<ParticleVertex>(s.particleVao, s.particleVbo,
                                    {{0, 3, offsetof(ParticleVertex, center)},
                                     {1, 2, offsetof(ParticleVertex, corner)},
                                     {2, 4, offsetof(ParticleVertex, color)}});
    glBindVertexArray(0);

    glGenTextures(1, &s.atlas);
    glBindTexture(GL_TEXTURE_2D, s.atlas);
    // The atlas has one byte per pixel and its rows are packed tightly, while GL assumes by
    // default that rows start at multiples of four bytes.
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_R8, UiFont::kAtlasSize, UiFont::kAtlasSize, 0, GL_RED, GL_UNSIGNED_BYTE,
                 s.font.atlas().data());
    // The default minifying filter reads mipmaps. There are none here, so without this line the
    // texture would be incomplete and sample as black.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    // Clamping keeps linear filtering at one edge of the atlas from mixing in texels of the
    // opposite edge.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);

    s.ready = s.skyProgram && s.meshProgram && s.uiProgram && s.textProgram && s.particleProgram;
    if (!s.ready) engine::logError("renderer", "shaders failed; nothing is drawn");
}

// The context may already be gone (the window closed first): its objects went with it.
GlRenderer::~GlRenderer() = default;

void GlRenderer::releaseGl() {
    State& s = *state_;
    // Makes a second call harmless, and skips the deletes when the renderer never became ready.
    if (!s.ready) return;
    // From here on draw() returns early, so a late render() cannot use the deleted objects.
    s.ready = false;
    glDeleteTextures(1, &s.atlas);
    s.meshes.release();
    s.translucent.release();
    s.target.release();
    const GLuint buffers[] = {s.uiVbo, s.textVbo, s.particleVbo};
    glDeleteBuffers(3, buffers);
    const GLuint arrays[] = {s.emptyVao, s.uiVao, s.textVao, s.particleVao};
    glDeleteVertexArrays(4, arrays);
    for (GLuint program : {s.skyProgram, s.meshProgram, s.uiProgram, s.textProgram, s.particleProgram}) {
        glDeleteProgram(program);
    }
}

bool GlRenderer::ready() const { return state_->ready; }

bool GlRenderer::softwareRasteriser() const { return state_->software; }

void GlRenderer::setFramebufferSize(int width, int height, float pixelsPerPoint) {
    // At least one pixel each way, so a window of size 0 cannot make the aspect ratio divide by
    // zero.
    width_ = std::max(1, width);
    height_ = std::max(1, height);
    // A density of 0, a negative one or NaN fails the test and the last good value stays.
    if (pixelsPerPoint > 0.0f) pixelsPerPoint_ = pixelsPerPoint;
}

void GlRenderer::setSceneScale(float scale) {
    // NaN is the one value that differs from itself; it would pass through clamp and spoil the
    // target's size, so the previous scale is kept instead.
    if (scale == scale) sceneScale_ = std::clamp(scale, 0.25f, 1.0f);
}

// The field of view is vertical, in degrees. The clamps keep the matrix finite whatever the camera
// holds: with both clip distances at 0 the planes become 0.001 and 0.001001, never the same, which
// would divide by zero.
engine::Mat4 GlRenderer::projection(const engine::Camera& camera, float aspect) {
    const float nearClip = std::max(camera.nearClip, 1e-3f);
    const float farClip = std::max(camera.farClip, nearClip * 1.001f);
    const float fov = std::clamp(camera.fieldOfView, 1.0f, 179.0f);
    // Our view space has +z forward, +x right and +y up: a left-handed projection.
    return glm::perspectiveLH_NO(glm::radians(fov), aspect, nearClip, farClip);
}

// The inverse of the camera's own placement. Just position and rotation go in, so a scale on the
// camera's object does not distort the picture.
engine::Mat4 GlRenderer::view(const engine::Camera& camera) {
    const engine::Transform& t = camera.transform();
    return glm::inverse(glm::translate(engine::Mat4(1.0f), t.position()) * glm::mat4_cast(t.rotation()));
}

void GlRenderer::render(engine::Engine& engine) {
    if (!drawing_ || !engine.hasScene()) return;
    // Effects move with game time: a paused game freezes its rain.
    state_->lists.refresh(engine.scene());
    // Reads the effects list, so the refresh above has to come first. The quads it builds are
    // uploaded later by prepare().
    state_->particles.simulate(state_->lists.effects, engine.time().deltaTime());
    // Has to precede draw(), since prepare() sizes the scene target from this scale. Without a
    // RenderScale service the last scale set stays in force.
    if (const auto* scale = engine.services().find<engine::RenderScale>()) setSceneScale(scale->sceneScale(pixelsPerPoint_));
    draw(engine.scene(), engine.services().find<engine::RenderSettings>(), engine.services().find<engine::UiSystem>());
}

// What one frame's passes share, worked out once by prepare().
struct GlRenderer::Frame {
    float aspect = 1.0f;
    bool scaled = false;  // the cameras draw into the scene target
    // Both counts are of vertices already uploaded; each camera draws the same buffers, and a
    // count of 0 skips the pass.
    std::size_t textVertices = 0;
    std::size_t particleVertices = 0;
    // These defaults stand when the scene has no active directional light: the light is black, so
    // meshes show their ambient part alone.
    engine::Vec3 lightDirection{0.0f, -1.0f, 0.0f};
    engine::Color lightColor = engine::Color::black();
};

void GlRenderer::draw(const engine::Scene& scene, const engine::RenderSettings* settingsOrNull,
                      const engine::UiSystem* ui) {
    // Cleared before the ready check, so a renderer that cannot draw does not report an earlier
    // frame's numbers.
    stats_ = {};
    State& s = *state_;
    if (!s.ready) return;
    static const engine::RenderSettings defaults;
    const engine::RenderSettings& settings = settingsOrNull ? *settingsOrNull : defaults;

    const Frame frame = prepare(scene);
    for (const engine::Camera* camera : s.cameras) drawCamera(*camera, frame, settings);
    if (frame.scaled) {
        // Comes before the UI, so texts and buttons are drawn at the window's full resolution
        // however small the 3D scene was. The viewport still has the scene's size and is widened
        // next.
        s.target.present(width_, height_);
        glViewport(0, 0, width_, height_);
    }
    drawUi(ui);
    // Last, so the picture includes the UI, and before the caller swaps the buffers.
    capture();
}

// Gathers and uploads what the cameras share, chooses the target and clears its colour if needed.
// It must finish before the first drawCamera(), which reads the mesh, text and particle batches
// filled here.
GlRenderer::Frame GlRenderer::prepare(const engine::Scene& scene) {
    State& s = *state_;
    Frame frame;
    s.lists.refresh(scene);
    std::vector<const engine::Camera*>& cameras = s.cameras;
    cameras.clear();
    for (const engine::Camera* cam : s.lists.cameras) {
        if (cam->isActiveAndEnabled()) cameras.push_back(cam);
    }
    const engine::Light* sun = nullptr;
    for (const engine::Light* light : s.lists.lights) {
        // One sun lights the scene: the first active directional light in the list wins and later
        // ones have no effect.
        if (light->isActiveAndEnabled() && light->type == engine::LightType::Directional) {
            sun = light;
            break;
        }
    }
    // Lower depth is drawn first, so a higher one ends up on top. Being stable, the sort keeps
    // cameras of equal depth in list order and the picture does not flicker between frames.
    std::stable_sort(cameras.begin(), cameras.end(),
                     [](const engine::Camera* a, const engine::Camera* b) { return a->depth < b->depth; });

    // A scale within a few percent of one would cost the scaling and save little.
    const int sceneWidth = std::max(1, static_cast<int>(std::lround(static_cast<float>(width_) * sceneScale_)));
    const int sceneHeight = std::max(1, static_cast<int>(std::lround(static_cast<float>(height_) * sceneScale_)));
    // At 0.95 or more the target is not even bound. If binding fails the frame falls back to the
    // window at full size, and the stats below follow that choice. A 1920 by 1080 window at scale
    // 0.5 gives a 960 by 540 target.
    frame.scaled = sceneScale_ < 0.95f && s.target.bind(sceneWidth, sceneHeight);
    stats_.sceneWidth = frame.scaled ? sceneWidth : width_;
    stats_.sceneHeight = frame.scaled ? sceneHeight : height_;
    glViewport(0, 0, stats_.sceneWidth, stats_.sceneHeight);
    glDisable(GL_BLEND);
    glDisable(GL_CULL_FACE);
    // glClear obeys the depth mask, so depth writes must be on before the cameras clear.
    glDepthMask(GL_TRUE);
    // Each camera clears the depth it draws on; the colour needs a clear only when the
    // first camera does not cover every pixel itself (with its sky or its background).
    const bool firstCameraFills =
        !cameras.empty() && (cameras.front()->clearToSky || cameras.front()->background.a > 0.0f);
    // Also covers a scene with no active camera, which gives black behind the UI. Otherwise pixels
    // left from an earlier frame could show.
    if (!firstCameraFills) {
        glClearColor(0.0f, 0.0f, 0.0f, 1.0f);
        glClear(GL_COLOR_BUFFER_BIT);
    }

    // Taken from the window, not from the rounded scene size, so changing the scale does not shift
    // the picture's shape.
    frame.aspect = static_cast<float>(width_) / static_cast<float>(height_);
    if (!cameras.empty()) {
        // The same view volumes the visibility pass tests with, for this framebuffer's shape;
        // sorted nearest to the first camera (the main view).
        s.volumes.clear();
        for (const engine::Camera* camera : cameras) s.volumes.push_back(camera->viewVolume(frame.aspect));
        // The division rounds down: three cameras get 10 mesh draws each. The check for an empty
        // list above also keeps this from dividing by zero.
        const int drawBudget = kMeshDrawBudget / static_cast<int>(cameras.size());
        s.meshes.prepare(s.lists.meshes, s.volumes, cameras.front()->transform().position(), drawBudget);
        stats_.meshes = s.meshes.meshCount();
        stats_.triangles = s.meshes.triangleCount();
        s.translucent.collect(s.lists.meshes, s.volumes);

        s.texts.collect(s.lists.texts);
        frame.textVertices = s.texts.vertices().size();
        if (frame.textVertices > 0) {
            glBindBuffer(GL_ARRAY_BUFFER, s.textVbo);
            // Giving the buffer new storage each frame lets the driver keep the old one for draws
            // still under way instead of waiting for them.
            glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(frame.textVertices * sizeof(WorldVertex)),
                         s.texts.vertices().data(), GL_STREAM_DRAW);
        }
        const std::vector<ParticleVertex>& quads = s.particles.vertices();
        frame.particleVertices = quads.size();
        stats_.particles = static_cast<int>(s.particles.particleCount());
        if (frame.particleVertices > 0) {
            glBindBuffer(GL_ARRAY_BUFFER, s.particleVbo);
            glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(frame.particleVertices * sizeof(ParticleVertex)),
                         quads.data(), GL_STREAM_DRAW);
        }
    }

    if (sun) {
        // The shader takes a plain dot product with the normal, so the direction must have length
        // 1.
        frame.lightDirection = glm::normalize(sun->transform().forward());
        // Intensity is folded into the colour here, so the shader needs no uniform for it.
        frame.lightColor = {sun->color.r * sun->intensity, sun->color.g * sun->intensity,
                            sun->color.b * sun->intensity, 1.0f};
    }
    return frame;
}

// Draws one camera over what the earlier ones left: clear, opaque meshes, sky, see-through meshes,
// then texts and particles. The blended passes come late because they mix with the colours already
// there.
void GlRenderer::drawCamera(const engine::Camera& camera, const Frame& frame, const engine::RenderSettings& settings) {
    State& s = *state_;
    ++stats_.cameras;
    if (camera.clearToSky) {
        // The colour needs no clear: the sky fills each pixel the opaque meshes leave free.
        glClear(GL_DEPTH_BUFFER_BIT);
    } else if (camera.background.a > 0.0f) {
        const engine::Color& b = camera.background;
        glClearColor(b.r, b.g, b.b, 1.0f);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    } else {
        // With a transparent background the earlier cameras' colours stay and this one draws over
        // them. Depth is still cleared, so nearer things from an earlier camera cannot hide its
        // meshes.
        glClear(GL_DEPTH_BUFFER_BIT);
    }

    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LESS);
    const engine::Mat4 viewProjection = projection(camera, frame.aspect) * view(camera);
    // A lambda because two passes need it: the sky switches programs in between, and the
    // see-through pass may also run when there were no opaque meshes to set the program up.
    const auto useMeshProgram = [&] {
        glUseProgram(s.meshProgram);
        glUniformMatrix4fv(s.mesh.viewProjection, 1, GL_FALSE, glm::value_ptr(viewProjection));
        set3(s.mesh.lightDirection, frame.lightDirection);
        set3(s.mesh.lightColor, frame.lightColor);
        set3(s.mesh.ambient, settings.ambientSkyColor);
        set3(s.mesh.cameraPosition, camera.transform().position());
        // Fog rises linearly from its start to its end distance.
        const float fogPerUnit = settings.fog ? 1.0f / std::max(settings.fogEnd - settings.fogStart, 0.001f) : 0.0f;
        // Slope times distance plus offset equals (distance - start) / (end - start). With fog
        // from 20 to 120 the pair is 0.01 and -0.2, so a point 70 away is half fogged. Without fog
        // both are 0. The floor of 0.001 above turns equal distances into a sharp edge instead of
        // a division by zero.
        glUniform2f(s.mesh.fog, fogPerUnit, -settings.fogStart * fogPerUnit);
        set3(s.mesh.fogColor, settings.fogColor);
    };
    if (!s.meshes.empty()) {
        useMeshProgram();
        // Our meshes are closed solids wound counter-clockwise seen from outside, which
        // the left-handed projection puts on screen clockwise: faces turned away are
        // dropped before they are binned and rasterised.
        glEnable(GL_CULL_FACE);
        glCullFace(GL_BACK);
        glFrontFace(GL_CW);
        const int meshDraws = s.meshes.draw();
        glDisable(GL_CULL_FACE);
        stats_.meshDraws += meshDraws;
        stats_.drawCalls += meshDraws;
    }
    // After the opaque meshes to save shading, but before the see-through ones, which must have
    // the sky behind them to blend with.
    if (camera.clearToSky) drawSky(camera, frame, settings);
    if (s.translucent.count() > 0) {
        // Lit and fogged by the opaque meshes' program, keeping the opacity it was given.
        useMeshProgram();
        glUniform1f(s.mesh.seeThrough, 1.0f);
        stats_.drawCalls += s.translucent.draw(camera.transform().position());
        // Uniform values stay in the program, so without this the next camera's opaque meshes
        // would keep their vertex alpha. It relies on the draw above leaving the mesh program
        // current, since glUniform writes to that one.
        glUniform1f(s.mesh.seeThrough, 0.0f);
    }
    drawWorldOverlays(camera, viewProjection, frame.textVertices, frame.particleVertices);
}

// The sky of a camera that clears to it, drawn after the opaque meshes where they
// left the depth at the far plane, so no pixel is shaded twice.
void GlRenderer::drawSky(const engine::Camera& camera, const Frame& frame, const engine::RenderSettings& settings) {
    State& s = *state_;
    glEnable(GL_DEPTH_TEST);
    // The sky lies at depth 1, the same as the cleared buffer; GL_LESS would reject it everywhere.
    glDepthFunc(GL_LEQUAL);
    glDepthMask(GL_FALSE);
    glUseProgram(s.skyProgram);
    // Rotation alone: the sky is infinitely far, so moving the camera must not change it.
    const glm::mat3 rotation = glm::mat3_cast(camera.transform().rotation());
    glUniformMatrix3fv(s.sky.cameraRotation, 1, GL_FALSE, glm::value_ptr(rotation));
    // The same clamp as in projection(); if the two differed, the horizon would drift against the
    // meshes.
    const float tanHalf = std::tan(glm::radians(std::clamp(camera.fieldOfView, 1.0f, 179.0f)) * 0.5f);
    // Half the width and height of the view at distance 1. For 60 degrees at 16:9 that is about
    // 1.026 and 0.577, and the vertex shader scales the screen corners by it.
    glUniform2f(s.sky.tanHalfFov, tanHalf * frame.aspect, tanHalf);
    set3(s.sky.top, settings.skybox.top);
    set3(s.sky.horizon, settings.skybox.horizon);
    set3(s.sky.bottom, settings.skybox.bottom);
    glBindVertexArray(s.emptyVao);
    glDrawArrays(GL_TRIANGLES, 0, 3);
    ++stats_.drawCalls;
    // Must be restored, or the next camera's depth clear would do nothing.
    glDepthMask(GL_TRUE);
    glDepthFunc(GL_LESS);
}

// The UI: canvas units to framebuffer pixels through the UI system's own
// mapping (the one pointers are hit-tested with), scaled to the drawable.
void GlRenderer::drawUi(const engine::UiSystem* ui) {
    State& s = *state_;
    const float w = static_cast<float>(width_), h = static_cast<float>(height_);
    UiPainter::ToPixels toPixels;
    if (ui && ui->screenSize().x > 0.0f && ui->screenSize().y > 0.0f) {
        // From the UI system's screen units to drawable pixels: a UI screen of 800 by 450 on a
        // 1600 by 900 framebuffer gives 2 each way.
        const engine::Vec2 scale{w / ui->screenSize().x, h / ui->screenSize().y};
        toPixels = [ui, scale](engine::Vec2 c) { return ui->toScreen(c) * scale; };
    } else {
        // Without a UI system the reference canvas is stretched over the framebuffer.
        const engine::Vec2 canvas = engine::kReferenceResolution;
        // Canvas y points up and pixel y points down, hence the flip: the canvas's top edge lands
        // on 0 and its bottom edge on h.
        toPixels = [w, h, canvas](engine::Vec2 c) {
            return engine::Vec2{c.x * w / canvas.x, (canvas.y - c.y) * h / canvas.y};
        };
    }
    // Uses the canvas list that prepare() refreshed for this scene, so it has to run after it.
    s.painter.paint(s.lists.canvases, toPixels);
    if (!s.painter.vertices().empty()) {
        // The last camera's depth is still in the buffer and would otherwise cut holes in the UI.
        glDisable(GL_DEPTH_TEST);
        glEnable(GL_BLEND);
        // Alpha gets its own factors so that an opaque framebuffer stays opaque. Drawing alpha 0.5
        // over 1 gives 0.5 + 1 * 0.5 = 1; the colour's factors would leave 0.75.
        glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
        glUseProgram(s.uiProgram);
        glUniform2f(s.ui.screen, w, h);
        glActiveTexture(GL_TEXTURE0);
        glBindTexture(GL_TEXTURE_2D, s.atlas);
        glUniform1i(s.ui.atlas, 0);
        glBindVertexArray(s.uiVao);
        glBindBuffer(GL_ARRAY_BUFFER, s.uiVbo);
        glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(s.painter.vertices().size() * sizeof(UiVertex)),
                     s.painter.vertices().data(), GL_STREAM_DRAW);
        // One draw for the whole UI. With no depth test the vertex order decides what covers what,
        // so the painter's order must be kept.
        glDrawArrays(GL_TRIANGLES, 0, static_cast<GLsizei>(s.painter.vertices().size()));
        ++stats_.drawCalls;
        glDisable(GL_BLEND);
    }
    glBindVertexArray(0);
}

// The screenshots asked for: the finished frame, before the buffers are swapped.
void GlRenderer::capture() {
    if (screenshots_.empty()) return;
    // Read back once, however many paths are waiting; they receive the same image.
    const PixelImage image = readPixels();
    for (const std::string& path : screenshots_) {
        if (writePng(path, image)) {
            engine::logInfo({}, "screenshot saved to " + path);
        } else {
            engine::logError({}, "screenshot could not be written to " + path);
        }
    }
    // A path that could not be written is dropped too, so a bad one is logged once and not retried
    // each frame.
    screenshots_.clear();
}

// 3D texts and particles: blended over the meshes, tested against their depth without writing it.
void GlRenderer::drawWorldOverlays(const engine::Camera& camera, const engine::Mat4& viewProjection,
                                   std::size_t textVertices, std::size_t particleVertices) {
    State& s = *state_;
    if (textVertices == 0 && particleVertices == 0) return;
    glEnable(GL_BLEND);
    glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    // Without depth writes, overlapping particles and glyph quads blend instead of hiding one
    // another by draw order.
    glDepthMask(GL_FALSE);
    glActiveTexture(GL_TEXTURE0);
    glBindTexture(GL_TEXTURE_2D, s.atlas);
    // Texts go before particles, so particles blend over them.
    if (textVertices > 0) {
        glUseProgram(s.textProgram);
        glUniformMatrix4fv(s.text.viewProjection, 1, GL_FALSE, glm::value_ptr(viewProjection));
        glUniform1i(s.text.atlas, 0);
        glBindVertexArray(s.textVao);
        glDrawArrays(GL_TRIANGLES, 0, static_cast<GLsizei>(textVertices));
        ++stats_.drawCalls;
    }
    if (particleVertices > 0) {
        glUseProgram(s.particleProgram);
        glUniformMatrix4fv(s.particle.viewProjection, 1, GL_FALSE, glm::value_ptr(viewProjection));
        // Taken from the camera being drawn, so they are set again for each one.
        set3(s.particle.cameraRight, camera.transform().right());
        set3(s.particle.cameraUp, camera.transform().up());
        glBindVertexArray(s.particleVao);
        glDrawArrays(GL_TRIANGLES, 0, static_cast<GLsizei>(particleVertices));
        ++stats_.drawCalls;
    }
    glDepthMask(GL_TRUE);
    glDisable(GL_BLEND);
}

// Reads the window-sized framebuffer, so the scaled scene must have been presented first. Costly,
// as the CPU waits for the GPU to finish the frame.
PixelImage GlRenderer::readPixels() const {
    PixelImage image;
    image.width = width_;
    image.height = height_;
    const std::size_t row = static_cast<std::size_t>(width_) * 4;
    std::vector<std::uint8_t> bottomUp(row * static_cast<std::size_t>(height_));
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, width_, height_, GL_RGBA, GL_UNSIGNED_BYTE, bottomUp.data());
    image.rgba.resize(bottomUp.size());
    for (int y = 0; y < height_; ++y) {
        // GL returns the bottom row first while images start at the top. In a picture 3 rows high,
        // row 0 is copied from row 2.
        std::copy_n(bottomUp.data() + static_cast<std::size_t>(height_ - 1 - y) * row, row,
                    image.rgba.data() + static_cast<std::size_t>(y) * row);
    }
    // A frame on screen is opaque whatever alpha the framebuffer keeps.
    for (std::size_t i = 3; i < image.rgba.size(); i += 4) image.rgba[i] = 255;
    return image;
}

// Just queues the path. The file appears once a later draw() reaches capture(), so a caller that
// needs it at once has to render after asking, as runInWindow()'s screenshot driver does.
void GlRenderer::requestScreenshot(std::string path) { screenshots_.push_back(std::move(path)); }

}  // namespace backends
