#pragma once
// The motion shared by the text and the emoji praise pop-ups: a clone of a template placed at
// the text template's rectangle under its parent, that fades, grows and rises for a second and
// then destroys itself.
namespace mf {
class Graphic;
class SceneObject;
class Text;
}  // namespace mf

class PraisePopup {
public:
    static constexpr float FADE_SECONDS = 0.6f;
    static constexpr float SECONDS = 1.0f;
    static constexpr float SCALE = 1.2f;
    static constexpr float RISE = 150.0f;

    // Clones `original` at the world position of `anchor`'s object with no rotation, under
    // `anchor`'s parent, with scale 1, active. Null when the clone cannot be made.
    static mf::SceneObject* Clone(const mf::SceneObject& original, const mf::Text& anchor);
    // Starts the fade of `fading` (a graphic of the clone), the growth and the rise; the rise's
    // end destroys the clone.
    static void Animate(mf::SceneObject& clone, mf::Graphic* fading);
};
