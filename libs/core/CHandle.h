#pragma once

#include <memory>
#include <type_traits>

namespace tovikcore {

// Calls a C library's release function, which takes either the handle or its address.
template <auto kRelease>
struct CHandleDeleter {
    template <typename T>
    void operator()(T* inHandle) const
    {
        if constexpr (std::is_invocable_v<decltype(kRelease), T*>)
            kRelease(inHandle);
        else
            kRelease(&inHandle);
    }
};

// Owns a handle of a C library, as in CHandle<AVFrame, av_frame_free>.
template <typename T, auto kRelease>
using CHandle = std::unique_ptr<T, CHandleDeleter<kRelease>>;

} // namespace tovikcore
