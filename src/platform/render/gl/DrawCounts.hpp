#pragma once
// What one picture cost to submit: draw calls by what they draw, and the quads the canvas calls
// carried (an image is one quad; a label is one quad a glyph, and eight more a glyph for its
// outline). A call may draw many meshes, particles, trails or quads.
namespace mf::gl {

struct DrawCounts {
    long long sky = 0;        // the backdrop gradient
    long long meshes = 0;     // course, racers and every other mesh renderer
    long long particles = 0;  // every particle system's cubes
    long long trails = 0;
    long long canvas = 0;  // images and labels of every canvas
    long long imageQuads = 0;
    long long glyphQuads = 0;
    long long outlineQuads = 0;
    long long labelLayouts = 0;  // labels laid out again (new, or changed since they were drawn)

    long long calls() const { return sky + meshes + particles + trails + canvas; }
};

}  // namespace mf::gl
