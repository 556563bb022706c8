#pragma once
// The quads of the canvases in the order they are drawn, as triangles in one vertex stream, cut
// into runs that one draw call each can draw: consecutive quads with the same texture and shader
// mode join the run before them. A call draws its triangles in order, so what covers what is the
// same as drawing every quad on its own. The vectors keep their room from frame to frame.
#include <vector>

#include "platform/core/Color.hpp"

namespace mf::gl {

struct UiVertex {
    float x, y, u, v;
    float r, g, b, a;  // the same for every corner of a quad
};

// A run of the stream drawn by one call.
struct UiBatch {
    unsigned texture = 0;
    int mode = 0;   // the ui shader's uMode
    int first = 0;  // vertex index
    int count = 0;  // vertices
};

class UiQuads {
public:
    // A quad of corners bottom-left, top-left, top-right, bottom-right, in one colour.
    void Add(const UiVertex (&corners)[4], const Color& color, unsigned texture, int mode);
    // Triangles built before (a label's), drawn with `texture` in `mode`.
    void Append(const std::vector<UiVertex>& triangles, unsigned texture, int mode);
    void Clear();

    const std::vector<UiVertex>& vertices() const { return vertices_; }
    const std::vector<UiBatch>& batches() const { return batches_; }
    bool empty() const { return vertices_.empty(); }

    // The six vertices of a quad's two triangles, in the order they are drawn.
    static void Triangulate(const UiVertex (&corners)[4], const Color& color,
                            std::vector<UiVertex>& out);

private:
    void Extend(unsigned texture, int mode, int added);

    std::vector<UiVertex> vertices_;
    std::vector<UiBatch> batches_;
};

}  // namespace mf::gl
