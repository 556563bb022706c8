#pragma once
// The result that a resumable routine fills in for its caller, which waits for isDone():
//   Orbel::CoRetVal<Texture> shot;
//   StartRoutine(TextureUtil::CoGetScreenshot(shot));
//   co_await mf::Until([&] { return shot.isDone(); });
//   if (shot.exception()) ...; else use shot.value();
// CoRetVal<> is the common base, so that code can wait for and check any result alike.
#include <optional>
#include <utility>

#include "platform/core/Error.hpp"

namespace Orbel {

template <class T = void>
class CoRetVal;

template <>
class CoRetVal<void> {
public:
    virtual ~CoRetVal() = default;

    bool isDone() const { return isDone_; }
    const std::optional<mf::Error>& exception() const { return exception_; }

    // Ends the routine with a failure.
    void Fail(mf::Error exception) {
        exception_ = std::move(exception);
        isDone_ = true;
    }

protected:
    CoRetVal() = default;
    void SetDone(bool done) { isDone_ = done; }

private:
    bool isDone_ = false;
    std::optional<mf::Error> exception_;
};

template <class T>
class CoRetVal : public CoRetVal<void> {
public:
    CoRetVal() = default;

    const T& value() const { return value_; }

    // Ends the routine with its result; an earlier failure stays recorded.
    void Succeed(T value) {
        value_ = std::move(value);
        SetDone(true);
    }

private:
    T value_{};
};

}  // namespace Orbel
