#include "platform/render/MeshRenderer.hpp"

#include "platform/core/Log.hpp"

namespace mf {

MF_REGISTER_COMPONENT(MeshRenderer)

void MeshRenderer::Awake() {
    if (!mesh() && !meshName_.empty())
        Log::Warning("MeshRenderer on '" + gameObject().Path() + "': there is no mesh named \"" + meshName_ +
                     "\"; it draws nothing");
}

void MeshRenderer::SetMesh(std::string name) {
    meshName_ = std::move(name);
    resolved_ = false;
}

void MeshRenderer::Resolve() const {
    // Fields may have been read straight into the name, so it is checked against the last one.
    if (resolved_ && resolvedName_ == meshName_) return;
    mesh_ = Mesh::Find(meshName_);
    resolvedName_ = meshName_;
    resolved_ = true;
}

std::shared_ptr<const Mesh> MeshRenderer::mesh() const {
    Resolve();
    return mesh_;
}

}  // namespace mf
