/*
 * Registration is all there is here; the component adds no behaviour of its own.
 */
#include "race/SceneKeyDebug.hpp"

MF_REGISTER_COMPONENT(SceneKeyDebug)
