#include "platform/ui/Text.hpp"

namespace mf {

MF_REGISTER_COMPONENT(Text)

}  // namespace mf
