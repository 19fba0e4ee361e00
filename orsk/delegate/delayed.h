#pragma once

#include <functional>

#include "orsk/delegate/delayedbase.h"

namespace Orsk::Delegate {

template <typename Signature>
class CDelayed;

// A delayed call of a member function of an object (or of any callable); the owner
// starts it with the delay it wants and deletes it when done.
template <>
class CDelayed<void()> final : public CDelayedBase {
public:
    template <typename T>
    CDelayed(T* object, void (T::*method)()) : m_call([object, method] { (object->*method)(); })
    {
    }
    explicit CDelayed(std::function<void()> call) : m_call(std::move(call)) {}

protected:
    void Invoke() override
    {
        // The call may delete this object, and with it m_call.
        const auto call = m_call;
        call();
    }

private:
    std::function<void()> m_call;
};

} // namespace Orsk::Delegate
