/*
 * Finds a graphic's rectangle and canvas by a fresh component search per call, storing neither.
 */
#include "platform/ui/Graphic.hpp"

#include "platform/ui/Canvas.hpp"
#include "platform/ui/RectTransform.hpp"

namespace mf {

// Null when the object has no RectTransform.
RectTransform* Graphic::rectTransform() const { return GetComponent<RectTransform>(); }

Canvas* Graphic::canvas() const { return gameObject().GetComponentInParent<Canvas>(); }

}  // namespace mf
