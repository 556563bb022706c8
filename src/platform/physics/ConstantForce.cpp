/*
 * Registers the component; Physics reads its pushes while applying forces.
 */
#include "platform/physics/ConstantForce.hpp"

namespace mf {

MF_REGISTER_COMPONENT(ConstantForce)

}  // namespace mf
