#include "platform/ui/Image.hpp"

namespace mf {

MF_REGISTER_COMPONENT(Image)

}  // namespace mf
