#pragma once
// What a component implements to receive pointer events from the event system. The event goes
// to the topmost object under the pointer, or to its nearest parent that has a component with
// the handler (so a label inside a button lets the button take the click); every active, enabled
// component of that object that implements the handler receives it.
//   down   when a press lands;
//   up     when that press is released, to the object that received the down (or would take
//          the click);
//   click  when the press is released over the same object it went to.
#include "platform/ui/PointerEventData.hpp"

namespace mf {

class PointerDownHandler {
public:
    virtual ~PointerDownHandler() = default;
    virtual void OnPointerDown(const PointerEventData& pointer) = 0;
};

class PointerUpHandler {
public:
    virtual ~PointerUpHandler() = default;
    virtual void OnPointerUp(const PointerEventData& pointer) = 0;
};

class PointerClickHandler {
public:
    virtual ~PointerClickHandler() = default;
    virtual void OnPointerClick(const PointerEventData& pointer) = 0;
};

}  // namespace mf
