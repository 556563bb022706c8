#pragma once
// One label's glyphs as triangles for the canvas stream: the outline passes first (each glyph
// again in the outline colour, moved out in eight directions), then the glyphs. Laid out again
// only when something it is drawn from changed: the text, its face, size, colours, outline,
// alignment, its rectangle and where that sits on screen, or the glyph atlas (cleared when full).
#include <array>
#include <string>
#include <vector>

#include "platform/core/Color.hpp"
#include "platform/core/Vector3.hpp"
#include "platform/render/gl/UiQuads.hpp"
#include "platform/ui/Rect.hpp"
#include "platform/ui/Text.hpp"

namespace mf::gl {

class GlFont;

class GlLabel {
public:
    // Brings the triangles up to date with `text` drawn over `rect` (local units) whose corners
    // on screen are `corners`; true when they were laid out again.
    bool Update(const Text& text, const Rect& rect, const std::array<Vector3, 4>& corners,
                GlFont& font, int face);

    const std::vector<UiVertex>& triangles() const { return triangles_; }
    long long glyphQuads() const { return glyphQuads_; }
    long long outlineQuads() const { return outlineQuads_; }

    // The frame the label was last drawn in, so that labels no longer drawn can be let go.
    long long lastDrawn = 0;

private:
    bool Unchanged(const Text& text, const Rect& rect, const std::array<Vector3, 4>& corners,
                   int face, unsigned atlas) const;
    void Build(const Text& text, const Rect& rect, const std::array<Vector3, 4>& corners,
               GlFont& font, int face);

    // What the triangles were built from.
    bool built_ = false;
    std::string text_;
    int face_ = -1;
    int fontSize_ = 0;
    Color color_, outlineColor_;
    float outlineWidth_ = 0;
    TextAnchor alignment_ = TextAnchor::UpperLeft;
    Rect rect_;
    std::array<Vector3, 4> corners_{};
    unsigned atlas_ = 0;

    std::vector<UiVertex> triangles_;
    long long glyphQuads_ = 0, outlineQuads_ = 0;
};

}  // namespace mf::gl
