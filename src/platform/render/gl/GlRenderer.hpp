#pragma once
// Draws a frame with OpenGL 3.3 core: canvases with a negative sorting order first, as
// backdrops behind the course (the game's "BG"); then the course from the main camera
// (toon-shaded meshes with a rim light, see-through water after everything solid, particles and
// trails); then every other canvas in sorting order (images and texts). An engine module: it draws in the frame's render
// stage; the host owns the window and the context, presents the picture and takes screenshots.
// Each canvas pass is one vertex stream drawn in as few calls as its textures allow (plain
// rectangles and labels share the glyph atlas); a label's glyphs are laid out again only when it
// changed; meshes are drawn as instances, neighbours of one mesh and shading (every particle's
// cube too) in one call; every trail is part of one call.
#include <map>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "platform/core/Application.hpp"
#include "platform/core/Color.hpp"
#include "platform/core/EngineModule.hpp"
#include "platform/core/Matrix4x4.hpp"
#include "platform/render/gl/DrawCounts.hpp"
#include "platform/render/gl/GlFont.hpp"
#include "platform/render/gl/GlLabel.hpp"
#include "platform/render/gl/GlShader.hpp"
#include "platform/render/gl/UiQuads.hpp"

namespace mf {

class Canvas;
class Image;
class Mesh;
class MeshRenderer;
class ParticleSystem;
class TrailRenderer;
class Resources;
class SceneObject;
class Text;

namespace gl {

class GlRenderer : public EngineModule {
public:
    GlRenderer();
    ~GlRenderer() override;

    // Needs a current context; false when the shaders or the functions are not there.
    bool Init();
    // Frees every GPU object; needs the context still current. The destructor does it too, so
    // an owner that destroys the context first calls this before.
    void Release();
    // The size of the framebuffer drawn into, in pixels.
    void SetViewport(int width, int height);

    void OnRender(Engine& engine) override;
    // The last drawn picture as RGBA rows from the top, read back from the framebuffer.
    std::vector<unsigned char> ReadPixels(int& width, int& height) const;
    // Writes the last drawn picture as a PNG; false (and a logged error) when it cannot.
    bool SavePng(const std::string& path) const;

    // Draw calls and triangles of the last OnRender.
    long long drawCalls() const { return drawCalls_; }
    long long triangles() const { return triangles_; }
    // The same draw calls by what they draw.
    const DrawCounts& counts() const { return counts_; }
    // CPU time of the last OnRender: building and submitting the draw calls, in seconds.
    double lastDrawSeconds() const { return lastDrawSeconds_; }

private:
    // The safe area in pixels of the drawable.
    PixelRect DrawArea(const Application& app) const;
    struct GpuMesh {
        unsigned vao = 0, vbo = 0, ibo = 0;
        int indexCount = 0;
    };
    struct Texture {
        unsigned id = 0;
        int width = 0, height = 0;
    };
    struct MeshItem {
        MeshRenderer* renderer;
        float distance;
    };
    // One mesh's placement (column-major) and colour.
    struct MeshInstance {
        float model[16];
        float color[4];
    };
    // Neighbouring instances of one mesh and shading, drawn by one call.
    struct MeshRun {
        const GpuMesh* mesh;
        int shading;
        int first, count;
    };

    void DrawSky(Engine& engine, const Color& clear, bool skybox);
    void DrawScene(Engine& engine);
    void AddInstance(const Mesh& mesh, const Matrix4x4& model, const Color& color, int shading);
    // Draws the instances added since the last time; the number of calls it took.
    int DrawRuns();
    // The bound mesh's instance attributes start at instance `first` of the instance buffer.
    void PointInstances(int first);
    void DrawParticles(Engine& engine);
    void DrawTrails();
    // Canvases whose sorting order is below zero (`behind`) or at zero and above.
    void DrawCanvases(Engine& engine, bool behind);
    void GatherCanvasTree(Engine& engine, SceneObject& object, const Canvas& root);
    void AddImage(Engine& engine, Image& image);
    void AddText(Engine& engine, Text& text);
    void ForgetUndrawnLabels();
    void UseUi(float screenWidth, float screenHeight);
    // Draws the gathered canvas quads; the number of calls it took.
    int FlushUi();
    const GpuMesh& Upload(const Mesh& mesh);
    const Texture* SpriteTexture(Resources* resources, const std::string& path);
    // The glyph face of a label's font resource; -1 (the fallback faces) when it has none or
    // cannot be read, which is logged once per resource.
    int FontFace(Resources* resources, const std::string& fontPath);

    int width_ = 1, height_ = 1;
    GlShader toon_, ui_, flat_;
    GlFont font_;
    bool fontReady_ = false;
    std::map<const Mesh*, GpuMesh> meshes_;
    std::map<std::string, Texture> sprites_;
    std::map<std::string, int> fontFaces_;
    unsigned uiVao_ = 0, uiVbo_ = 0, flatVao_ = 0, flatVbo_ = 0, white_ = 0;
    unsigned instanceVbo_ = 0;
    // Kept from frame to frame so that a steady frame allocates nothing.
    UiQuads uiQuads_;
    std::unordered_map<uint64_t, GlLabel> labels_;  // by the label's instance
    std::vector<Canvas*> roots_;
    std::vector<MeshItem> opaque_, transparent_;
    std::vector<ParticleSystem*> particleSystems_;
    std::vector<TrailRenderer*> trails_;
    std::vector<MeshInstance> instances_;
    std::vector<MeshRun> runs_;
    std::vector<float> trailVertices_;
    long long frame_ = 0;
    Matrix4x4 view_, proj_, viewProj_;
    Vector3 lightDir_;
    Vector3 cameraPos_;
    long long drawCalls_ = 0;
    long long triangles_ = 0;
    DrawCounts counts_;
    double lastDrawSeconds_ = 0;
};

}  // namespace gl
}  // namespace mf
