#pragma once
// Text for the renderer: TrueType fonts from Debian's font packages rasterised on demand into
// one glyph atlas texture. The default face (WenQuanYi Micro Hei) covers Latin, kana and the
// common CJK ideographs, so English, Japanese and Chinese labels need no other font; DejaVu Sans
// fills in what it lacks.
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace mf::gl {

struct GlyphQuad {
    float x0, y0, x1, y1;  // in pixels, y up, relative to the pen on the baseline
    float u0, v0, u1, v1;
    float advance;
};

class GlFont {
public:
    static constexpr int ATLAS_SIZE = 2048;

    GlFont();
    ~GlFont();
    // Loads the faces; false when no face could be read.
    bool Load();
    bool loaded() const { return !faces_.empty(); }
    // Adds the first face of a TrueType file, to be asked for by index in Glyph; the same file
    // twice gives the same index. -1 when it cannot be read (logged each time it is asked for:
    // callers keep the answer).
    int AddFace(const std::string& file);
    // Frees the atlas texture (the context must be current); glyphs are rasterised again later.
    void Release();

    // The glyph of `codepoint` at `pixelSize`, rasterised into the atlas if it is new: from
    // `preferredFace` when it has the glyph, otherwise from the first face that does. Line
    // metrics always come from the first face, so labels keep their layout whatever the font.
    const GlyphQuad& Glyph(uint32_t codepoint, int pixelSize, int preferredFace = -1);
    float Ascent(int pixelSize) const;
    float Descent(int pixelSize) const;  // negative
    float LineHeight(int pixelSize) const;
    // The atlas texture to draw with: the one the last Commit put the glyphs into.
    unsigned texture() const { return textures_[current_]; }
    // Puts the glyphs rasterised since the last call into the atlas texture that the draws
    // before did not use, and makes it the one to draw with. A texture written while draws that
    // read it are still being rasterised makes the driver wait for them, so new glyphs go to the
    // other one.
    void Commit();
    // Counts the times the atlas filled up and was cleared: glyph quads fetched under another
    // count are stale.
    unsigned generation() const { return generation_; }
    // A texture coordinate of the atlas whose coverage is whole, so that a plain rectangle can be
    // drawn with the glyphs' texture and shader mode (and in the same call as they are).
    static constexpr float SOLID_UV = 1.5f / ATLAS_SIZE;

    static std::vector<uint32_t> DecodeUtf8(std::string_view text);

private:
    struct Face;
    int FaceFor(uint32_t codepoint, int preferredFace);
    std::unique_ptr<Face> ReadFace(const std::string& file);

    std::vector<std::unique_ptr<Face>> faces_;
    std::map<std::string, int> faceOfFile_;
    std::map<uint64_t, GlyphQuad> glyphs_;
    void Reset();
    void MarkDirty(int fromRow, int toRow);

    static constexpr int TEXTURES = 2;

    std::vector<unsigned char> pixels_;
    unsigned textures_[TEXTURES] = {};
    int current_ = 0;
    // Per texture, the rows of `pixels_` it has not got yet: [from, to).
    int dirtyFrom_[TEXTURES] = {}, dirtyTo_[TEXTURES] = {};

    int penX_ = 1, penY_ = 1, rowHeight_ = 0;
    unsigned generation_ = 0;
};

}  // namespace mf::gl
