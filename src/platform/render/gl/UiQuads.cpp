/*
 * Collects coloured triangles in one vertex list and, alongside it, the batches that cover it
 * without gaps. Add and Append write vertices first, then Extend accounts for them.
 */
#include "platform/render/gl/UiQuads.hpp"

namespace mf::gl {

void UiQuads::Triangulate(const UiVertex (&c)[4], const Color& color, std::vector<UiVertex>& out) {
    for (int i : {0, 1, 2, 0, 2, 3}) {
        UiVertex v = c[i];
        v.r = color.r;
        v.g = color.g;
        v.b = color.b;
        v.a = color.a;
        out.push_back(v);
    }
}

void UiQuads::Add(const UiVertex (&corners)[4], const Color& color, unsigned texture, int mode) {
    Triangulate(corners, color, vertices_);
    Extend(texture, mode, 6);
}

void UiQuads::Append(const std::vector<UiVertex>& triangles, unsigned texture, int mode) {
    // An empty label must not open a batch of zero vertices or split a run.
    if (triangles.empty()) return;
    vertices_.insert(vertices_.end(), triangles.begin(), triangles.end());
    Extend(texture, mode, static_cast<int>(triangles.size()));
}

void UiQuads::Extend(unsigned texture, int mode, int added) {
    // Only the last batch may grow: textures A, B, A give three batches, keeping the drawing
    // order.
    if (!batches_.empty() && batches_.back().texture == texture && batches_.back().mode == mode) {
        batches_.back().count += added;
        return;
    }
    // The vertices are already in the stream: 18 stored with 6 added gives first = 12.
    const int first = static_cast<int>(vertices_.size()) - added;
    batches_.push_back({texture, mode, first, added});
}

void UiQuads::Clear() {
    vertices_.clear();
    batches_.clear();
}

}  // namespace mf::gl
