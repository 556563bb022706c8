/*
 * Draws a frame with OpenGL: bars and background, sky, canvases of negative order, the 3D scene,
 * then the other canvases. Init needs a current context and has to succeed before OnRender, and
 * Release needs that context too. Scene objects become instances gathered into runs, which
 * DrawRuns uploads and draws in as few calls as their order allows. Canvas images and labels
 * become one ordered stream of quads, which FlushUi draws in batches by texture and mode. Meshes,
 * sprites, fonts and labels are uploaded or laid out at first use and cached.
 */
#include "platform/render/gl/GlRenderer.hpp"

#include <stb/stb_image.h>
#include <stb/stb_image_write.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <cmath>
#include <cstddef>

#include "platform/assets/Resources.hpp"
#include "platform/core/Engine.hpp"
#include "platform/core/Log.hpp"
#include "platform/render/Camera.hpp"
#include "platform/render/Mesh.hpp"
#include "platform/render/MeshRenderer.hpp"
#include "platform/render/ParticleSystem.hpp"
#include "platform/render/TrailRenderer.hpp"
#include "platform/render/gl/DriverPin.hpp"
#include "platform/render/gl/GlApi.hpp"
#include "platform/storage/FileSystem.hpp"
#include "platform/ui/Canvas.hpp"
#include "platform/ui/FontAsset.hpp"
#include "platform/ui/Image.hpp"
#include "platform/ui/RectTransform.hpp"
#include "platform/ui/Text.hpp"

namespace mf::gl {
namespace {

// Every mesh is drawn as instances: its placement (the columns of its model matrix) and its
// colour come with the instance, so that neighbours of one mesh and shading share a call.
const char* kToonVs = R"(#version 330 core
layout(location = 0) in vec3 aPos;
layout(location = 1) in vec3 aNormal;
layout(location = 2) in vec4 aModel0;
layout(location = 3) in vec4 aModel1;
layout(location = 4) in vec4 aModel2;
layout(location = 5) in vec4 aModel3;
layout(location = 6) in vec4 aColor;
uniform mat4 uViewProj;
out vec3 vNormal;
out vec3 vWorld;
flat out vec4 vColor;
void main() {
    mat4 model = mat4(aModel0, aModel1, aModel2, aModel3);
    vec4 w = model * vec4(aPos, 1.0);
    vWorld = w.xyz;
    vNormal = mat3(model) * aNormal;
    vColor = aColor;
    gl_Position = uViewProj * w;
})";

// Shading 0: toon bands with a rim; 1: unlit; 2: water (toon, see-through, slow ripples).
const char* kToonFs = R"(#version 330 core
in vec3 vNormal;
in vec3 vWorld;
flat in vec4 vColor;
uniform vec3 uLight;
uniform vec3 uCamera;
uniform int uShading;
uniform float uTime;
out vec4 frag;
void main() {
    if (uShading == 1) { frag = vColor; return; }
    vec3 n = normalize(vNormal);
    float d = max(dot(n, uLight), 0.0);
    float band = d > 0.6 ? 1.0 : (d > 0.25 ? 0.8 : 0.6);
    vec3 v = normalize(uCamera - vWorld);
    float facing = max(dot(n, v), 0.0);
    float rim = pow(1.0 - facing, 4.0);
    vec3 c = vColor.rgb * band + vec3(rim * 0.35);
    float a = vColor.a;
    if (uShading == 2) {
        float wave = 0.5 + 0.5 * sin(vWorld.x * 0.7 + vWorld.z * 0.45 + uTime * 2.2);
        c = mix(c, c * 1.3 + vec3(0.06), wave * 0.4);
        a = min(a, 0.62);
    }
    // A dark edge where the surface turns away: the outline of the toon look.
    if (facing < 0.12) c *= 0.45;
    frag = vec4(c, a);
})";

// A quad's colour is the same at every corner; flat, so it reaches every pixel unrounded.
const char* kUiVs = R"(#version 330 core
layout(location = 0) in vec2 aPos;
layout(location = 1) in vec2 aUv;
layout(location = 2) in vec4 aColor;
uniform vec2 uScreen;
out vec2 vUv;
flat out vec4 vColor;
void main() {
    vUv = aUv;
    vColor = aColor;
    gl_Position = vec4(aPos / uScreen * 2.0 - 1.0, 0.0, 1.0);
})";

// uMode 0: texture x colour; 1: the texture's red channel is coverage (glyphs, and plain
// rectangles at the atlas's solid texel); 2: a vertical gradient from the colour (bottom) to
// uColor2 (top).
const char* kUiFs = R"(#version 330 core
in vec2 vUv;
flat in vec4 vColor;
uniform sampler2D uTex;
uniform vec4 uColor2;
uniform int uMode;
out vec4 frag;
void main() {
    if (uMode == 1) frag = vec4(vColor.rgb, vColor.a * texture(uTex, vUv).r);
    else if (uMode == 2) frag = mix(vColor, uColor2, vUv.y);
    else frag = vColor * texture(uTex, vUv);
})";

// Trail vertices are already in world space, so this program needs no model matrix, normals or
// light.
const char* kFlatVs = R"(#version 330 core
layout(location = 0) in vec3 aPos;
uniform mat4 uViewProj;
void main() { gl_Position = uViewProj * vec4(aPos, 1.0); })";

const char* kFlatFs = R"(#version 330 core
uniform vec4 uColor;
out vec4 frag;
void main() { frag = uColor; })";

// Our world looks along +z with y up; OpenGL's eye space looks along -z.
Matrix4x4 FlipZ() {
    // A point 5 units ahead of the camera, at z = 5, lands at z = -5, where the projection expects
    // it.
    Matrix4x4 m = Matrix4x4::Identity();
    m.At(2, 2) = -1;
    return m;
}

// Mixes an object's id with a particle's number so that neighbouring numbers give unrelated bits.
// The result depends on nothing else, so a particle keeps its direction from frame to frame
// without being stored.
uint32_t Hash(uint64_t a, uint32_t b) {
    uint64_t x = a * 0x9E3779B97F4A7C15ULL ^ (b + 0x7F4A7C15u) * 0xBF58476D1CE4E5B9ULL;
    x ^= x >> 31;
    x *= 0x94D049BB133111EBULL;
    x ^= x >> 29;
    return static_cast<uint32_t>(x);
}

// Visits a parent before its children, in child order; an inactive object hides its whole subtree.
template <class F>
void WalkActive(SceneObject& o, F& f) {
    if (!o.activeInHierarchy()) return;
    f(o);
    for (const auto& c : o.children()) WalkActive(*c, f);
}

// Labels not drawn for this many frames give their triangles back.
constexpr long long LABEL_KEEP_FRAMES = 120;

}  // namespace

// Points from a surface towards the light and has unit length, because the shader compares its dot
// product with fixed band limits.
GlRenderer::GlRenderer() : lightDir_(Vector3{0.35f, 0.85f, -0.4f}.Normalized()) {}

GlRenderer::~GlRenderer() {
    Release();
}

// Does nothing when the GL functions were not loaded or the first program does not exist. Names of
// 0, such as those of sprites that failed to load, are ignored by the delete calls.
void GlRenderer::Release() {
    if (!DeleteBuffers || !toon_.id()) return;
    for (auto& [_, m] : meshes_) {
        DeleteVertexArrays(1, &m.vao);
        DeleteBuffers(1, &m.vbo);
        DeleteBuffers(1, &m.ibo);
    }
    for (auto& [_, t] : sprites_) DeleteTextures(1, &t.id);
    DeleteVertexArrays(1, &uiVao_);
    DeleteBuffers(1, &uiVbo_);
    DeleteBuffers(1, &instanceVbo_);
    DeleteVertexArrays(1, &flatVao_);
    DeleteBuffers(1, &flatVbo_);
    DeleteTextures(1, &white_);
    meshes_.clear();
    sprites_.clear();
    labels_.clear();
    uiVao_ = uiVbo_ = instanceVbo_ = flatVao_ = flatVbo_ = white_ = 0;
    font_.Release();
    toon_.Release();
    ui_.Release();
    flat_.Release();
}

// False only when a GL function or a shader program is missing. A missing font is not fatal:
// fontReady_ stays false, labels are skipped and plain images use the white texture.
bool GlRenderer::Init() {
    if (!Load()) return false;
    PinLoadedLibrariesForLeakCheck();  // the context exists, so the driver is loaded
    if (!toon_.Build("toon", kToonVs, kToonFs) || !ui_.Build("ui", kUiVs, kUiFs) ||
        !flat_.Build("flat", kFlatVs, kFlatFs))
        return false;
    // Has to exist before the first Upload, which ties every mesh's vertex array to this buffer.
    GenBuffers(1, &instanceVbo_);
    GenVertexArrays(1, &uiVao_);
    GenBuffers(1, &uiVbo_);
    BindVertexArray(uiVao_);
    BindBuffer(GL_ARRAY_BUFFER, uiVbo_);
    BufferData(GL_ARRAY_BUFFER, sizeof(UiVertex) * 6, nullptr, GL_DYNAMIC_DRAW);
    // An attribute pointer records the array buffer bound at that moment, so uiVbo_ is bound
    // first. A vertex is position, texture coordinate and colour at byte offsets 0, 8 and 16,
    // matching locations 0 to 2 of the UI shader.
    VertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, sizeof(UiVertex), nullptr);
    EnableVertexAttribArray(0);
    VertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, sizeof(UiVertex),
                        reinterpret_cast<void*>(2 * sizeof(float)));
    EnableVertexAttribArray(1);
    VertexAttribPointer(2, 4, GL_FLOAT, GL_FALSE, sizeof(UiVertex),
                        reinterpret_cast<void*>(4 * sizeof(float)));
    EnableVertexAttribArray(2);
    GenVertexArrays(1, &flatVao_);
    GenBuffers(1, &flatVbo_);
    BindVertexArray(flatVao_);
    BindBuffer(GL_ARRAY_BUFFER, flatVbo_);
    VertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, 3 * sizeof(float), nullptr);
    EnableVertexAttribArray(0);
    BindVertexArray(0);
    const unsigned char white[4] = {255, 255, 255, 255};
    GenTextures(1, &white_);
    BindTexture(GL_TEXTURE_2D, white_);
    TexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, 1, 1, 0, GL_RGBA, GL_UNSIGNED_BYTE, white);
    // The default minifying filter wants mipmaps. Without this setting the one-level texture would
    // be incomplete and would not read as white.
    TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
    fontReady_ = font_.Load();
    return true;
}

PixelRect GlRenderer::DrawArea(const Application& app) const {
    // The safe area is in rendering pixels; the drawable may be larger or smaller than them.
    const PixelRect area = app.SafeArea();
    const double sx = static_cast<double>(width_) / std::max(1, app.screenWidth);
    const double sy = static_cast<double>(height_) / std::max(1, app.screenHeight);
    const int x0 = static_cast<int>(std::lround(area.x * sx)),
              y0 = static_cast<int>(std::lround(area.y * sy));
    // The edges are rounded rather than the width, so areas that touch in rendering pixels still
    // touch here. At scale 1.5, x 1 and width 1 give edges 2 and 3. The lower limit of 1 keeps the
    // area from vanishing.
    const int x1 = static_cast<int>(std::lround((area.x + area.width) * sx));
    const int y1 = static_cast<int>(std::lround((area.y + area.height) * sy));
    return {x0, y0, std::max(1, x1 - x0), std::max(1, y1 - y0)};
}

// A window can shrink to nothing; at least one pixel keeps the scales in DrawArea above zero and
// the buffers of ReadPixels filled.
void GlRenderer::SetViewport(int width, int height) {
    width_ = std::max(1, width);
    height_ = std::max(1, height);
}

// Later steps paint over earlier ones, so the order of the calls is the order of the layers.
// Without a camera the background is black and only the canvases are drawn.
void GlRenderer::OnRender(Engine& engine) {
    auto started = std::chrono::steady_clock::now();
    drawCalls_ = 0;
    triangles_ = 0;
    counts_ = {};
    ++frame_;
    Viewport(0, 0, width_, height_);
    // Clearing depth has no effect while depth writes are off.
    DepthMask(GL_TRUE);
    // Outside the safe area the window shows plain bars; nothing of the game draws there.
    Disable(GL_SCISSOR_TEST);
    ClearColor(0, 0, 0, 1);
    Clear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    const PixelRect area = DrawArea(engine.application());
    Enable(GL_SCISSOR_TEST);
    Scissor(area.x, area.y, area.width, area.height);
    Camera* cam = Camera::Main(engine.scene());
    Color clear = cam ? cam->backgroundColor() : Color::Black();
    ClearColor(clear.r, clear.g, clear.b, 1);
    // Clear obeys the scissor box, so this colours the safe area and leaves the bars black. Depth
    // was already cleared for the whole window.
    Clear(GL_COLOR_BUFFER_BIT);
    if (cam) DrawSky(engine, clear, cam->clearFlags() == CameraClearFlags::Skybox);
    DrawCanvases(engine, true);
    if (cam) {
        // The world is seen through the safe area; the user interface keeps whole-screen pixels.
        Viewport(area.x, area.y, area.width, area.height);
        DrawScene(engine);
        Viewport(0, 0, width_, height_);
    }
    DrawCanvases(engine, false);
    Disable(GL_SCISSOR_TEST);
    ForgetUndrawnLabels();
    // The time spent here issuing calls; the graphics card may still be working on them.
    lastDrawSeconds_ =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
}

// One quad over the whole screen in UI coordinates, blended by mode 2 from the pale colour at the
// bottom to uColor2 at the top. With the depth test off no depth is written either, so the world
// drawn later is not hidden by the sky.
void GlRenderer::DrawSky(Engine& engine, const Color&, bool skybox) {
    if (!skybox) return;
    const Application& app = engine.application();
    float w = static_cast<float>(app.screenWidth), h = static_cast<float>(app.screenHeight);
    UiVertex v[4] = {{0, 0, 0, 0, 0, 0, 0, 0}, {0, h, 0, 1, 0, 0, 0, 0}, {w, h, 1, 1, 0, 0, 0, 0},
                     {w, 0, 1, 0, 0, 0, 0, 0}};
    Disable(GL_DEPTH_TEST);
    UseUi(w, h);
    Uniform4f(ui_.Uniform("uColor2"), 0.33f, 0.58f, 0.93f, 1);
    uiQuads_.Clear();
    uiQuads_.Add(v, Color{0.78f, 0.9f, 0.98f, 1}, white_, 2);
    counts_.sky += FlushUi();
}

// Builds the buffers at the first use of a mesh and returns the cached entry from then on; later
// changes to the mesh's vertices are not picked up. AddInstance keeps the entry's address until
// DrawRuns, so entries must not move when other meshes are added.
const GlRenderer::GpuMesh& GlRenderer::Upload(const Mesh& mesh) {
    auto it = meshes_.find(&mesh);
    if (it != meshes_.end()) return it->second;
    std::vector<float> data;
    data.reserve(mesh.vertices.size() * 6);
    for (size_t i = 0; i < mesh.vertices.size(); ++i) {
        const Vector3& p = mesh.vertices[i];
        // Vertices without a normal are lit as if they faced up.
        Vector3 n = i < mesh.normals.size() ? mesh.normals[i] : Vector3::Up();
        data.insert(data.end(), {p.x, p.y, p.z, n.x, n.y, n.z});
    }
    GpuMesh g;
    GenVertexArrays(1, &g.vao);
    GenBuffers(1, &g.vbo);
    GenBuffers(1, &g.ibo);
    BindVertexArray(g.vao);
    BindBuffer(GL_ARRAY_BUFFER, g.vbo);
    BufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(data.size() * sizeof(float)), data.data(),
               GL_STATIC_DRAW);
    VertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, 6 * sizeof(float), nullptr);
    EnableVertexAttribArray(0);
    VertexAttribPointer(1, 3, GL_FLOAT, GL_FALSE, 6 * sizeof(float),
                        reinterpret_cast<void*>(3 * sizeof(float)));
    EnableVertexAttribArray(1);
    // Attributes 2 to 6 read from the shared instance buffer, not the mesh's own. The divisor of 1
    // moves them on once per instance instead of once per vertex.
    BindBuffer(GL_ARRAY_BUFFER, instanceVbo_);
    PointInstances(0);
    for (unsigned a = 2; a <= 6; ++a) {
        EnableVertexAttribArray(a);
        VertexAttribDivisor(a, 1);
    }
    // The index buffer binding belongs to the vertex array, so it is made while that array is
    // still bound.
    BindBuffer(GL_ELEMENT_ARRAY_BUFFER, g.ibo);
    BufferData(GL_ELEMENT_ARRAY_BUFFER,
               static_cast<GLsizeiptr>(mesh.triangles.size() * sizeof(uint32_t)),
               mesh.triangles.data(), GL_STATIC_DRAW);
    BindVertexArray(0);
    g.indexCount = static_cast<int>(mesh.triangles.size());
    // Built-in meshes are shared and live for the whole run, so the pointer is a stable key.
    return meshes_.emplace(&mesh, g).first->second;
}

// Aims the instance attributes at instance `first` of the shared buffer. OpenGL 3.3 has no
// instanced draw with a starting instance, so each run moves the pointers instead. The mesh's
// vertex array and instanceVbo_ must both be bound, since the pointers are stored in the one and
// refer to the other.
void GlRenderer::PointInstances(int first) {
    const auto at = [&](size_t offset) {
        return reinterpret_cast<void*>(static_cast<size_t>(first) * sizeof(MeshInstance) + offset);
    };
    for (unsigned column = 0; column < 4; ++column)
        VertexAttribPointer(2 + column, 4, GL_FLOAT, GL_FALSE, sizeof(MeshInstance),
                            at(column * 4 * sizeof(float)));
    VertexAttribPointer(6, 4, GL_FLOAT, GL_FALSE, sizeof(MeshInstance),
                        at(offsetof(MeshInstance, color)));
}

void GlRenderer::AddInstance(const Mesh& mesh, const Matrix4x4& model, const Color& color,
                             int shading) {
    const GpuMesh* g = &Upload(mesh);
    MeshInstance& instance = instances_.emplace_back();
    std::copy(model.m.begin(), model.m.end(), instance.model);
    instance.color[0] = color.r;
    instance.color[1] = color.g;
    instance.color[2] = color.b;
    instance.color[3] = color.a;
    // Only a neighbour with the same mesh and shading joins a run, so the drawing order is kept.
    // Meshes A, A, B, A give three runs: A from 0 with count 2, B from 2, and A from 3. Sorted
    // transparent objects rely on this.
    if (!runs_.empty() && runs_.back().mesh == g && runs_.back().shading == shading) {
        ++runs_.back().count;
        return;
    }
    runs_.push_back({g, shading, static_cast<int>(instances_.size()) - 1, 1});
}

// Expects the toon program in use and the blend and depth state set. Uploads all gathered
// instances at once, draws each run with one call, and returns the number of calls.
int GlRenderer::DrawRuns() {
    if (runs_.empty()) return 0;
    BindBuffer(GL_ARRAY_BUFFER, instanceVbo_);
    // Replacing the whole storage lets the driver hand out fresh memory instead of waiting for
    // earlier draws that still read the old contents.
    BufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(instances_.size() * sizeof(MeshInstance)),
               instances_.data(), GL_STREAM_DRAW);
    // No run has shading -1, so the first one sets the uniform whatever an earlier pass left in
    // it.
    int shading = -1;
    for (const MeshRun& run : runs_) {
        if (run.shading != shading) Uniform1i(toon_.Uniform("uShading"), shading = run.shading);
        BindVertexArray(run.mesh->vao);
        PointInstances(run.first);
        DrawElementsInstanced(GL_TRIANGLES, run.mesh->indexCount, GL_UNSIGNED_INT, nullptr,
                              run.count);
        ++drawCalls_;
        triangles_ += static_cast<long long>(run.mesh->indexCount / 3) * run.count;
    }
    const int calls = static_cast<int>(runs_.size());
    // The opaque, transparent and particle passes share these lists; left filled, they would be
    // drawn again by the next pass.
    instances_.clear();
    runs_.clear();
    return calls;
}

// The caller makes sure that there is a main camera. Gathers first, then draws opaque meshes,
// transparent meshes, particles and trails.
void GlRenderer::DrawScene(Engine& engine) {
    Camera* cam = Camera::Main(engine.scene());
    const Application& app = engine.application();
    Transform& ct = cam->transform();
    // The scale is fixed at one, so a scaled camera object does not stretch the view.
    Matrix4x4 camWorld = Matrix4x4::TRS(ct.position(), ct.rotation(), Vector3::One());
    view_ = FlipZ() * camWorld.Inverse();
    const PixelRect area = app.SafeArea();
    float aspect = static_cast<float>(area.width) / static_cast<float>(std::max(1, area.height));
    proj_ = Matrix4x4::Perspective(cam->fieldOfView(), aspect, cam->nearClipPlane(),
                                   cam->farClipPlane());
    viewProj_ = proj_ * view_;
    cameraPos_ = ct.position();

    // One walk of the scene gathers everything drawn in 3D.
    opaque_.clear();
    transparent_.clear();
    particleSystems_.clear();
    trails_.clear();
    auto gather = [&](SceneObject& o) {
        for (const auto& c : o.components()) {
            Component* comp = c.get();
            if (auto* r = dynamic_cast<MeshRenderer*>(comp); r && r->IsVisible()) {
                // The squared distance sorts the same way as the distance and saves the root. It
                // is measured to the object's origin, not to its nearest surface.
                float d = (o.transform().position() - cameraPos_).SqrMagnitude();
                (r->material().IsTransparent() ? transparent_ : opaque_).push_back({r, d});
            } else if (auto* ps = dynamic_cast<ParticleSystem*>(comp);
                       ps && ps->IsActiveAndEnabled() && ps->particleCount() > 0) {
                particleSystems_.push_back(ps);
            } else if (auto* tr = dynamic_cast<TrailRenderer*>(comp);
                       tr && tr->IsActiveAndEnabled() && tr->positionCount() >= 2) {
                // A trail needs two points to have a segment to draw.
                trails_.push_back(tr);
            }
        }
    };
    for (const auto& root : engine.scene().roots()) WalkActive(*root, gather);
    // Farthest first, because blending mixes each surface with what is already behind it. Opaque
    // meshes keep scene order: the depth test sorts them out, and neighbours can share a run.
    std::sort(transparent_.begin(), transparent_.end(),
              [](const MeshItem& a, const MeshItem& b) { return a.distance > b.distance; });

    Enable(GL_DEPTH_TEST);
    DepthFunc(GL_LESS);
    // Both sides of a triangle are drawn, so the winding of meshes and of the trail ribbons does
    // not matter.
    Disable(GL_CULL_FACE);
    toon_.Use();
    // Sent without transposing: the matrix stores its columns one after another, which is also how
    // instances are read.
    UniformMatrix4fv(toon_.Uniform("uViewProj"), 1, GL_FALSE, viewProj_.m.data());
    Uniform3f(toon_.Uniform("uLight"), lightDir_.x, lightDir_.y, lightDir_.z);
    Uniform3f(toon_.Uniform("uCamera"), cameraPos_.x, cameraPos_.y, cameraPos_.z);
    Uniform1f(toon_.Uniform("uTime"), static_cast<float>(engine.time().time));
    Disable(GL_BLEND);
    // Only toon and unlit are chosen here; water shading is chosen in the transparent pass.
    for (const MeshItem& i : opaque_) {
        const Material& m = i.renderer->material();
        AddInstance(*i.renderer->mesh(), i.renderer->transform().localToWorldMatrix(), m.color,
                    m.shading == Shading::Unlit ? 1 : 0);
    }
    counts_.meshes += DrawRuns();
    Enable(GL_BLEND);
    BlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    // Transparent surfaces are still hidden by opaque ones in front, but write no depth
    // themselves, so they do not cut away the particles and trails drawn after them.
    DepthMask(GL_FALSE);
    for (const MeshItem& i : transparent_) {
        const Material& m = i.renderer->material();
        int shading = m.shading == Shading::Water ? 2 : (m.shading == Shading::Unlit ? 1 : 0);
        AddInstance(*i.renderer->mesh(), i.renderer->transform().localToWorldMatrix(), m.color,
                    shading);
    }
    counts_.meshes += DrawRuns();
    DrawParticles(engine);
    DrawTrails();
    DepthMask(GL_TRUE);
    BindVertexArray(0);
}

// Runs inside DrawScene after the transparent meshes and uses the program, camera and blend state
// set there. DrawTrails switches programs, so it has to come later.
void GlRenderer::DrawParticles(Engine& engine) {
    // Particles are kept as ages only; each is drawn as a small cube flying out from its system
    // along a direction of its own, shrinking and fading as it ages. Every particle of every
    // system is an instance of one call, in the order of the systems and their particles.
    std::shared_ptr<const Mesh> cube = Mesh::Box();
    float t = static_cast<float>(engine.time().time);
    for (ParticleSystem* ps : particleSystems_) {
        SceneObject& o = ps->gameObject();
        Vector3 origin = o.transform().position();
        // A system shows at most 200 particles, however many it reports.
        int n = std::min(ps->particleCount(), 200);
        for (int i = 0; i < n; ++i) {
            uint32_t h = Hash(o.InstanceId(), static_cast<uint32_t>(i));
            // The lowest byte gives x from -1 to 1, the third byte does the same for z, and the
            // second gives y from 0.2 to 1.2. Because y stays above zero, every particle rises and
            // the direction can be normalised.
            Vector3 dir{((h & 0xff) / 127.5f) - 1, ((h >> 8) & 0xff) / 255.0f + 0.2f,
                        (((h >> 16) & 0xff) / 127.5f) - 1};
            // The lower limit keeps the remainder and the division below away from a lifetime of
            // zero.
            float life = std::max(0.05f, ps->startLifetime);
            // The top byte shifts each particle's start so that they do not all burst at once.
            // With a lifetime of 2, time 10 and byte 255 the age is (9 + 2) mod 2 = 1, so k is
            // 0.5: the cube is 1.25 units out and 0.6 of its starting size.
            float age = std::fmod(t * 0.9f + ((h >> 24) & 0xff) / 255.0f * life, life);
            float k = age / life;
            Vector3 p = origin + dir.Normalized() * (k * 2.5f);
            float s = ps->startSize * (1 - 0.8f * k);
            const Color& c0 = ps->startColor;
            const Color& c1 = ps->endColor;
            Color c{c0.r + (c1.r - c0.r) * k, c0.g + (c1.g - c0.g) * k, c0.b + (c1.b - c0.b) * k,
                    c0.a + (c1.a - c0.a) * k};
            AddInstance(*cube,
                        Matrix4x4::TRS(p, Quaternion::Euler(age * 200, age * 120, 0), {s, s, s}), c,
                        1);
        }
    }
    counts_.particles += DrawRuns();
}

// Each segment becomes a flat strip of two triangles turned towards the camera. Depth and blend
// state come from DrawScene.
void GlRenderer::DrawTrails() {
    // Every trail is drawn in the same colour: all of them, in order, in one call.
    trailVertices_.clear();
    for (TrailRenderer* tr : trails_) {
        const auto& pts = tr->points();
        for (size_t i = 1; i < pts.size(); ++i) {
            Vector3 a = pts[i - 1].position, b = pts[i].position;
            // Perpendicular to both the segment and the line to the camera, so the strip shows its
            // full width; half of it goes to either side.
            Vector3 side = Vector3::Cross(b - a, cameraPos_ - a).Normalized() * (tr->width * 0.5f);
            Vector3 q[6] = {a - side, a + side, b + side, a - side, b + side, b - side};
            for (const auto& v : q) trailVertices_.insert(trailVertices_.end(), {v.x, v.y, v.z});
        }
    }
    if (trailVertices_.empty()) return;
    flat_.Use();
    UniformMatrix4fv(flat_.Uniform("uViewProj"), 1, GL_FALSE, viewProj_.m.data());
    BindVertexArray(flatVao_);
    BindBuffer(GL_ARRAY_BUFFER, flatVbo_);
    BufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(trailVertices_.size() * sizeof(float)),
               trailVertices_.data(), GL_STREAM_DRAW);
    Uniform4f(flat_.Uniform("uColor"), 1, 1, 1, 0.45f);
    // Three floats make a vertex and nine a triangle: two segments give 36 floats, 12 vertices and
    // 4 triangles.
    DrawArrays(GL_TRIANGLES, 0, static_cast<int>(trailVertices_.size() / 3));
    ++drawCalls_;
    ++counts_.trails;
    triangles_ += static_cast<long long>(trailVertices_.size() / 9);
}

// Has to run before FlushUi. The size given is the one the quads' coordinates are measured in; the
// shader divides by it, so they fill the viewport whatever its real size. The sampler reads unit
// 0, the one FlushUi binds to.
void GlRenderer::UseUi(float screenWidth, float screenHeight) {
    ui_.Use();
    Uniform2f(ui_.Uniform("uScreen"), screenWidth, screenHeight);
    Uniform1i(ui_.Uniform("uTex"), 0);
}

// Draws the gathered quads in order and returns the number of batches, each of them one call. The
// quads are not cleared here, so a caller clears them before gathering.
int GlRenderer::FlushUi() {
    if (uiQuads_.empty()) return 0;
    const std::vector<UiVertex>& v = uiQuads_.vertices();
    // The glyphs the gathered labels added go into the atlas texture drawn with from now on.
    const unsigned gatheredAtlas = font_.texture();
    if (fontReady_) font_.Commit();
    const unsigned atlas = font_.texture();
    BindVertexArray(uiVao_);
    BindBuffer(GL_ARRAY_BUFFER, uiVbo_);
    BufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(v.size() * sizeof(UiVertex)), v.data(),
               GL_STREAM_DRAW);
    ActiveTexture(GL_TEXTURE0);
    // Mode -1 forces the first batch to bind its texture and set its mode.
    unsigned texture = 0;
    int mode = -1;
    for (const UiBatch& b : uiQuads_.batches()) {
        // The quads were gathered under the atlas texture current at the time, and Commit may have
        // switched to the other. If that was 5 and is now 6, batches naming 5 bind 6. Texture
        // coordinates hold for both, as both copy one image; sprite textures pass through
        // unchanged.
        const unsigned t = b.texture == gatheredAtlas ? atlas : b.texture;
        if (t != texture || mode < 0) BindTexture(GL_TEXTURE_2D, texture = t);
        if (b.mode != mode) Uniform1i(ui_.Uniform("uMode"), mode = b.mode);
        DrawArrays(GL_TRIANGLES, b.first, b.count);
        ++drawCalls_;
        triangles_ += b.count / 3;
    }
    return static_cast<int>(uiQuads_.batches().size());
}

// Null means that the sprite cannot be drawn and the caller uses a plain rectangle.
const GlRenderer::Texture* GlRenderer::SpriteTexture(Resources* resources,
                                                     const std::string& path) {
    auto it = sprites_.find(path);
    // A failed load is stored with id 0, so the file is neither read nor warned about again.
    if (it != sprites_.end()) return it->second.id ? &it->second : nullptr;
    Texture t;
    auto file = resources ? resources->FindFile(path) : std::nullopt;
    // A path that is not found becomes an error result too, so one check covers both a missing and
    // an unreadable file.
    auto bytes = file ? FileSystem::ReadAllBytes(*file)
                      : Result<std::string>(Error{"FileNotFoundException", path});
    if (bytes) {
        int w, h, n;
        // The last argument asks for four channels whatever the file holds, which matches the four
        // bytes per pixel used below.
        unsigned char* px =
            stbi_load_from_memory(reinterpret_cast<const unsigned char*>(bytes->data()),
                                  static_cast<int>(bytes->size()), &w, &h, &n, 4);
        if (px) {
            // stb's rows run from the top; texture rows from the bottom.
            std::vector<unsigned char> flipped(static_cast<size_t>(w) * h * 4);
            for (int y = 0; y < h; ++y)
                std::copy_n(px + static_cast<size_t>(h - 1 - y) * w * 4, w * 4,
                            flipped.data() + static_cast<size_t>(y) * w * 4);
            stbi_image_free(px);
            GenTextures(1, &t.id);
            UploadTexture(t.id, GL_RGBA8, w, h, GL_RGBA, flipped.data());
            t.width = w;
            t.height = h;
        }
    }
    if (!t.id) Log::Warning("sprite \"" + path + "\" cannot be loaded; drawn as a plain rectangle");
    auto& stored = sprites_.emplace(path, t).first->second;
    return stored.id ? &stored : nullptr;
}


// Draws the canvases below order 0 when `behind` is set and the others when it is not, so each
// lands in just one of the two passes. A nested canvas that overrides its sorting is listed like a
// root of its own.
void GlRenderer::DrawCanvases(Engine& engine, bool behind) {
    roots_.clear();
    auto gather = [&](SceneObject& o) {
        auto* c = o.GetComponent<Canvas>();
        if (c && c->IsActiveAndEnabled() && (c->isRootCanvas() || c->overrideSorting) &&
            (c->EffectiveSortingOrder() < 0) == behind)
            roots_.push_back(c);
    };
    for (const auto& root : engine.scene().roots()) WalkActive(*root, gather);
    // In sorting order, canvases of one order as they were found; a handful of them, sorted in
    // place (a stable sort would take a buffer every frame).
    for (size_t i = 1; i < roots_.size(); ++i) {
        // Only a strictly greater order moves up, so equals keep their places: 5, 0, 5 becomes 0,
        // 5, 5 with the first 5 still ahead of the second.
        Canvas* c = roots_[i];
        size_t j = i;
        for (; j > 0 && c->EffectiveSortingOrder() < roots_[j - 1]->EffectiveSortingOrder(); --j)
            roots_[j] = roots_[j - 1];
        roots_[j] = c;
    }
    const Application& app = engine.application();
    Disable(GL_DEPTH_TEST);
    Enable(GL_BLEND);
    BlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    UseUi(static_cast<float>(app.screenWidth), static_cast<float>(app.screenHeight));
    // Labels whose new glyphs filled the atlas clear it for the ones gathered before them: the
    // canvases are gathered once more into the fresh atlas.
    const DrawCounts before = counts_;
    for (int attempt = 0; attempt < 2; ++attempt) {
        const unsigned atlas = font_.generation();
        uiQuads_.Clear();
        // A second round starts from the same counts, or its images and glyphs would be counted
        // twice. In that round labels laid out before the clearing see the new generation and
        // build again.
        counts_ = before;
        for (Canvas* c : roots_) GatherCanvasTree(engine, c->gameObject(), *c);
        if (font_.generation() == atlas) break;
    }
    counts_.canvas += FlushUi();
}

// An object's own images and texts go in before its children's, and siblings follow in order.
// There is no depth test here, so what is gathered later covers what came earlier.
void GlRenderer::GatherCanvasTree(Engine& engine, SceneObject& o, const Canvas& root) {
    if (!o.activeInHierarchy()) return;
    // The canvas being drawn may itself override sorting; without this exception its tree would be
    // skipped at once.
    if (&o != &root.gameObject()) {
        auto* nested = o.GetComponent<Canvas>();
        if (nested && nested->overrideSorting) return;  // drawn in its own turn
    }
    for (const auto& comp : o.components()) {
        if (auto* img = dynamic_cast<Image*>(comp.get()); img && img->IsActiveAndEnabled())
            AddImage(engine, *img);
        else if (auto* text = dynamic_cast<Text*>(comp.get()); text && text->IsActiveAndEnabled())
            AddText(engine, *text);
    }
    for (size_t i = 0; i < o.children().size(); ++i)
        GatherCanvasTree(engine, *o.children()[i], root);
}

// Adds one quad: the sprite when it can be loaded, otherwise a rectangle in the image's colour.
void GlRenderer::AddImage(Engine& engine, Image& img) {
    RectTransform* rt = img.rectTransform();
    if (!rt) return;
    auto corners = rt->GetWorldCorners();
    // The corners run lower left, upper left, upper right, lower right, and the texture
    // coordinates follow them with v rising upwards, as sprites are stored.
    UiVertex v[4] = {{corners[0].x, corners[0].y, 0, 0, 0, 0, 0, 0},
                     {corners[1].x, corners[1].y, 0, 1, 0, 0, 0, 0},
                     {corners[2].x, corners[2].y, 1, 1, 0, 0, 0, 0},
                     {corners[3].x, corners[3].y, 1, 0, 0, 0, 0, 0}};
    ++counts_.imageQuads;
    if (!img.sprite.empty())
        if (const Texture* t = SpriteTexture(engine.FindModule<Resources>(), img.sprite.path)) {
            uiQuads_.Add(v, img.color, t->id, 0);
            return;
        }
    // Without a font there is no atlas texture to take a solid texel from.
    if (!fontReady_) {
        uiQuads_.Add(v, img.color, white_, 0);
        return;
    }
    // A plain rectangle reads the atlas's solid texel: it joins the labels' calls.
    for (UiVertex& corner : v) corner.u = corner.v = GlFont::SOLID_UV;
    uiQuads_.Add(v, img.color, font_.texture(), 1);
}

// Turns a font resource's path into a face index for GlFont; -1 means no preference, so the
// default faces are searched. Failures are remembered as well, so a bad path is read and logged
// once.
int GlRenderer::FontFace(Resources* resources, const std::string& fontPath) {
    if (fontPath.empty()) return -1;
    if (auto it = fontFaces_.find(fontPath); it != fontFaces_.end()) return it->second;
    int face = -1;
    auto asset = resources ? resources->LoadSettings<FontAsset>(fontPath) : nullptr;
    if (!asset)
        Log::Warning("font \"" + fontPath +
                     "\" is not a font resource; its labels use the default font");
    else
        face = font_.AddFace(asset->file);
    fontFaces_.emplace(fontPath, face);
    return face;
}


// Skips labels that have no font, rectangle or text before a cache entry is made for them.
void GlRenderer::AddText(Engine& engine, Text& text) {
    RectTransform* rt = text.rectTransform();
    if (!fontReady_ || !rt || text.text.empty()) return;
    const int face = FontFace(engine.FindModule<Resources>(), text.font.path);
    Rect r = rt->rect();
    if (r.width <= 0 || r.height <= 0) return;
    GlLabel& label = labels_[text.InstanceId()];
    // Update has to come before the triangles are read; it lays the label out again only when an
    // input has changed.
    if (label.Update(text, r, rt->GetWorldCorners(), font_, face)) ++counts_.labelLayouts;
    label.lastDrawn = frame_;
    // The texture is asked for anew in each frame, since a Commit may have switched it while the
    // cached triangles stayed the same.
    uiQuads_.Append(label.triangles(), font_.texture(), 1);
    counts_.glyphQuads += label.glyphQuads();
    counts_.outlineQuads += label.outlineQuads();
}

// Looks only at every 120th frame, so a label goes 121 to 240 frames after it was last drawn. One
// last drawn in frame 1 survives frame 120, with a gap of 119, and goes at frame 240.
void GlRenderer::ForgetUndrawnLabels() {
    if (frame_ % LABEL_KEEP_FRAMES != 0) return;
    std::erase_if(labels_, [&](const auto& entry) {
        return frame_ - entry.second.lastDrawn > LABEL_KEEP_FRAMES;
    });
}

// Returns RGBA bytes with the top row first, while OpenGL delivers the bottom row first. It reads
// the framebuffer as it stands, so it has to be called with the context current and before the
// buffers are swapped.
std::vector<unsigned char> GlRenderer::ReadPixels(int& width, int& height) const {
    width = width_;
    height = height_;
    std::vector<unsigned char> px(static_cast<size_t>(width_) * height_ * 4);
    PixelStorei(GL_PACK_ALIGNMENT, 1);
    // Qualified because this method has the same name as the GL function and would hide it.
    gl::ReadPixels(0, 0, width_, height_, GL_RGBA, GL_UNSIGNED_BYTE, px.data());
    std::vector<unsigned char> rows(px.size());
    for (int y = 0; y < height_; ++y)
        std::copy_n(px.data() + static_cast<size_t>(height_ - 1 - y) * width_ * 4, width_ * 4,
                    rows.data() + static_cast<size_t>(y) * width_ * 4);
    return rows;
}

bool GlRenderer::SavePng(const std::string& path) const {
    int w, h;
    auto px = ReadPixels(w, h);
    // The last argument is the length of a row in bytes; a result of zero means that the file was
    // not written.
    if (!stbi_write_png(path.c_str(), w, h, 4, px.data(), w * 4)) {
        Log::Error("cannot write the screenshot " + path);
        return false;
    }
    return true;
}

}  // namespace mf::gl
