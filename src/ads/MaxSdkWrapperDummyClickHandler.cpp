/*
 * Hands a tap to the parent with the stored id; without a parent, drops it.
 */
#include "ads/MaxSdkWrapperDummyClickHandler.hpp"

#include "ads/MaxSdkWrapperDummy.hpp"

namespace Orbel {

MF_REGISTER_COMPONENT(MaxSdkWrapperDummyClickHandler)

void MaxSdkWrapperDummyClickHandler::OnPointerClick(const mf::PointerEventData&) {
    if (parent) parent->OnClick(id);
}

}  // namespace Orbel
