/*
 * Turns one text into coloured screen-space triangles and keeps them until something they depend
 * on changes. Update compares the inputs with those of the last layout and calls Build only on a
 * difference. Build wraps the glyphs into lines in the rectangle's local units, aligns the block,
 * maps each glyph to the screen through the rectangle's corners and emits outline copies ahead of
 * the glyphs. The font's generation count is one of the inputs, because cleared atlas space makes
 * the stored texture coordinates wrong.
 */
#include "platform/render/gl/GlLabel.hpp"

#include <algorithm>
#include <cmath>

#include "platform/render/gl/GlFont.hpp"

namespace mf::gl {

// Nothing matches before the first build. The string is compared last, after the cheaper fields.
bool GlLabel::Unchanged(const Text& text, const Rect& rect, const std::array<Vector3, 4>& corners,
                        int face, unsigned atlas) const {
    return built_ && atlas == atlas_ && face == face_ && text.fontSize == fontSize_ &&
           text.color == color_ && text.outlineColor == outlineColor_ &&
           text.outlineWidth == outlineWidth_ && text.alignment == alignment_ && rect == rect_ &&
           corners == corners_ && text.text == text_;
}

bool GlLabel::Update(const Text& text, const Rect& rect, const std::array<Vector3, 4>& corners,
                     GlFont& font, int face) {
    if (Unchanged(text, rect, corners, face, font.generation())) return false;
    const unsigned before = font.generation();
    Build(text, rect, corners, font, face);
    // A full atlas cleared while this label's glyphs went in leaves the first ones stale: once
    // more into the fresh atlas.
    if (font.generation() != before) Build(text, rect, corners, font, face);
    built_ = true;
    text_ = text.text;
    face_ = face;
    fontSize_ = text.fontSize;
    color_ = text.color;
    outlineColor_ = text.outlineColor;
    outlineWidth_ = text.outlineWidth;
    alignment_ = text.alignment;
    rect_ = rect;
    corners_ = corners;
    atlas_ = font.generation();
    return true;
}

// An empty text or rectangle leaves no triangles. Update still records it as built, so it is not
// tried again until an input changes.
void GlLabel::Build(const Text& text, const Rect& r, const std::array<Vector3, 4>& corners,
                    GlFont& font, int face) {
    triangles_.clear();
    glyphQuads_ = outlineQuads_ = 0;
    if (text.text.empty() || r.width <= 0 || r.height <= 0) return;
    Vector3 ax = (corners[3] - corners[0]) / r.width;   // screen pixels per local unit along x
    Vector3 ay = (corners[1] - corners[0]) / r.height;  // and along y
    float pxPerUnit = ax.Magnitude();
    if (pxPerUnit <= 0) return;
    // Glyphs are rasterised at their size on screen. A rectangle 200 units wide covering 400
    // pixels gives 2 pixels per unit, so font size 20 becomes 40 px and toLocal is 0.5. The clamp
    // is not undone later: text is laid out at no less than 4 and no more than 256 px.
    int px = std::clamp(static_cast<int>(std::lround(text.fontSize * pxPerUnit)), 4, 256);
    float toLocal = 1.0f / pxPerUnit;

    // Lay out in local units: wrap at the rectangle's width, break at line feeds.
    struct Placed {
        GlyphQuad q;
        float x;
    };
    std::vector<std::vector<Placed>> lines(1);
    std::vector<float> widths(1, 0);
    // Latin text breaks after a space; CJK text, which has none, breaks between any glyphs.
    auto cps = GlFont::DecodeUtf8(text.text);
    std::vector<size_t> breakAfterSpace(1, 0);  // per line: glyph index after its last space
    auto newLine = [&] {
        lines.emplace_back();
        widths.push_back(0);
        breakAfterSpace.push_back(0);
    };
    for (uint32_t cp : cps) {
        if (cp == '\n') {
            newLine();
            continue;
        }
        // A copy, since a later Glyph call may clear the atlas and its cached quads.
        GlyphQuad q = font.Glyph(cp, px, face);
        float adv = q.advance * toLocal;
        // A space may hang past the edge instead of opening a line, and a glyph wider than the
        // rectangle still gets placed on an empty line.
        if (widths.back() + adv > r.width && !lines.back().empty() && cp != ' ') {
            // The word begun after the last space moves down whole. At width 9 with glyphs of 2
            // units, "ab cd" overflows at d: c moves from x 6 to x 0, the old line keeps width 6,
            // and d follows at x 2. Without such a space nothing is carried and the break falls
            // right here.
            size_t cut = breakAfterSpace.back();
            std::vector<Placed> carried;
            if (cut > 0 && cut < lines.back().size()) {
                carried.assign(lines.back().begin() + static_cast<long>(cut), lines.back().end());
                float lineEnd = carried.front().x;
                lines.back().resize(cut);
                widths.back() = lineEnd;
                for (Placed& g : carried) g.x -= lineEnd;
            }
            newLine();
            for (const Placed& g : carried) {
                lines.back().push_back(g);
                widths.back() = g.x + g.q.advance * toLocal;
            }
        }
        lines.back().push_back({q, widths.back()});
        widths.back() += adv;
        if (cp == ' ') breakAfterSpace.back() = lines.back().size();
    }
    float lineH = font.LineHeight(px) * toLocal;
    float ascent = font.Ascent(px) * toLocal;
    float blockH = lineH * static_cast<float>(lines.size());
    // The anchors count row by row: 5 is column 2, row 1, so middle right.
    int a = static_cast<int>(text.alignment);
    int col = a % 3, row = a / 3;  // row 0 upper, 1 middle, 2 lower
    float top = r.y + r.height;
    // Half of the spare height goes above: height 100 with a block of 40 puts the top at 70.
    if (row == 1) top = r.y + (r.height + blockH) * 0.5f;
    if (row == 2) top = r.y + blockH;
    // The first corner lies at local (r.x, r.y), so stepping back by that much gives the point for
    // local (0, 0).
    Vector3 origin = corners[0] - ax * r.x - ay * r.y;  // the local origin (pivot) on screen
    std::vector<std::array<UiVertex, 4>> quads;
    for (size_t li = 0; li < lines.size(); ++li) {
        float lx = r.x;
        if (col == 1) lx = r.x + (r.width - widths[li]) * 0.5f;
        if (col == 2) lx = r.x + r.width - widths[li];
        float baseline = top - ascent - lineH * static_cast<float>(li);
        for (const Placed& g : lines[li]) {
            if (g.q.x1 <= g.q.x0) continue;
            float x0 = lx + g.x + g.q.x0 * toLocal, x1 = lx + g.x + g.q.x1 * toLocal;
            float y0 = baseline + g.q.y0 * toLocal, y1 = baseline + g.q.y1 * toLocal;
            auto at = [&](float x, float y) { return origin + ax * x + ay * y; };
            Vector3 p0 = at(x0, y0), p1 = at(x0, y1), p2 = at(x1, y1), p3 = at(x1, y0);
            quads.push_back({UiVertex{p0.x, p0.y, g.q.u0, g.q.v0, 0, 0, 0, 0},
                             UiVertex{p1.x, p1.y, g.q.u0, g.q.v1, 0, 0, 0, 0},
                             UiVertex{p2.x, p2.y, g.q.u1, g.q.v1, 0, 0, 0, 0},
                             UiVertex{p3.x, p3.y, g.q.u1, g.q.v0, 0, 0, 0, 0}});
        }
    }
    // The corners are already in pixels, so the outline width is converted as well.
    const float edge = text.outlineWidth * pxPerUnit;
    const bool outlined = edge > 0 && text.outlineColor.a > 0;
    triangles_.reserve(quads.size() * 6 * (outlined ? 9 : 1));
    if (outlined) {
        static constexpr float DIRECTIONS[8][2] = {{1, 0},
                                                   {-1, 0},
                                                   {0, 1},
                                                   {0, -1},
                                                   {0.7071f, 0.7071f},
                                                   {-0.7071f, 0.7071f},
                                                   {0.7071f, -0.7071f},
                                                   {-0.7071f, -0.7071f}};
        // Every outline copy goes in before any glyph, so no outline covers a neighbouring letter.
        // The diagonal steps have length 1 like the straight ones, which keeps the edge even.
        for (const auto& d : DIRECTIONS)
            for (const auto& q : quads) {
                UiVertex v[4];
                for (int i = 0; i < 4; ++i)
                    v[i] = {q[i].x + d[0] * edge, q[i].y + d[1] * edge, q[i].u, q[i].v, 0, 0, 0, 0};
                UiQuads::Triangulate(v, text.outlineColor, triangles_);
            }
        outlineQuads_ = static_cast<long long>(quads.size()) * 8;
    }
    for (const auto& q : quads) {
        UiVertex v[4] = {q[0], q[1], q[2], q[3]};
        UiQuads::Triangulate(v, text.color, triangles_);
    }
    glyphQuads_ = static_cast<long long>(quads.size());
}

}  // namespace mf::gl
