#pragma once

#include <functional>
#include <memory>
#include <utility>

namespace tovikcore {

// Like std::bind_front on a member function (or on any callable that takes the object first), but the object is held
// weakly: once it is gone the call does nothing. This is how queued work and completions refer to their owner.
template <typename Function, typename Object, typename... Bound>
auto WeakBind(Function inFunction, std::weak_ptr<Object> inObject, Bound... inBound)
{
    return [function = std::move(inFunction), weak = std::move(inObject),
            ... bound = std::move(inBound)]<typename... Args>(Args&&... inArgs) {
        if (const std::shared_ptr<Object> object = weak.lock())
            std::invoke(function, *object, bound..., std::forward<Args>(inArgs)...);
    };
}

template <typename Function, typename Object, typename... Bound>
auto WeakBind(Function inFunction, const std::shared_ptr<Object>& inObject, Bound... inBound)
{
    return WeakBind(std::move(inFunction), std::weak_ptr<Object>(inObject), std::move(inBound)...);
}

} // namespace tovikcore
