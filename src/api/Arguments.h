#pragma once

#include "engine/Handles.h"
#include "engine/HostNotifier.h"

#include <nuvexaif/Status.h>

#include <array>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <stdexcept>
#include <string_view>
#include <type_traits>

// The types that a selector's handler may take, and how each is read from the entry point's arguments:
//
//   Handle<T>, OptionalHandle<T>      the object behind a handle, which must be live and of class T
//   HandleIfLive<T>                   the same, or null
//   T&, const T&                      a pointer that must not be null
//   T*, a function pointer            a pointer that may be null
//   string_view, u16string_view       a zero-terminated text that must not be null
//   int32_t, bool                     the low 32 bits; whether any of the 64 bits is set
//   Unused                            nothing
//   Completion                        a4 and a5, wherever it stands
namespace NuvexaIF {

// a1 to a5.
using Arguments = std::array<void*, 5>;

struct Unused {};

using Completion = HostCallback;

enum class HandlePresence {
    kRequired, // Fails when null, or not live.
    kOptional, // May be null; fails when not live.
    kIfLive,   // Null when null, or not live.
};

// The object behind a handle. One of a kind that the host may give up is kept alive for the call.
template <class T, HandlePresence kPresence = HandlePresence::kRequired>
struct Handle {
    T* object;
    std::shared_ptr<const void> keepAlive;
    const BindingHeader* handle = nullptr; // As the host gave it.

    T* operator->() const { return object; }
    T& operator*() const { return *object; }
};

template <class T>
using OptionalHandle = Handle<T, HandlePresence::kOptional>;
template <class T>
using HandleIfLive = Handle<T, HandlePresence::kIfLive>;

template <class T>
inline constexpr bool kIsHandle = false;
template <class T, HandlePresence kPresence>
inline constexpr bool kIsHandle<Handle<T, kPresence>> = true;

template <class T>
T* Required(T* inPointer)
{
    if (!inPointer)
        throw std::invalid_argument("a required argument is null");
    return inPointer;
}

class NXBaseSequence;
class NXPlayer;
class NXTrack;
class RenderSession;
class VideoFrame;

// Finds the live object of class T behind a handle that is not null; {null, null} when there is none. Every handle is
// looked up before it is read, so that one that was given up, or one of another kind, is refused.
template <class T>
struct LiveHandle;
template <>
struct LiveHandle<NXBaseSequence> {
    static Handle<NXBaseSequence> Find(const BindingHeader* inHandle);
};
template <>
struct LiveHandle<NXPlayer> {
    static Handle<NXPlayer> Find(const BindingHeader* inHandle);
};
template <>
struct LiveHandle<NXTrack> {
    static Handle<NXTrack> Find(const BindingHeader* inHandle);
};
template <>
struct LiveHandle<RenderSession> {
    static Handle<RenderSession> Find(const BindingHeader* inHandle);
};
template <>
struct LiveHandle<VideoFrame> {
    static Handle<VideoFrame> Find(const BindingHeader* inHandle);
};

template <class T, HandlePresence kPresence>
Handle<T, kPresence> DecodeHandle(void* inValue, std::type_identity<Handle<T, kPresence>>)
{
    const auto* handle = static_cast<const BindingHeader*>(inValue);
    if (!handle) {
        if constexpr (kPresence == HandlePresence::kRequired)
            Required(handle);
        return {nullptr, nullptr};
    }
    Handle<T> found = LiveHandle<T>::Find(handle);
    if (!found.object && kPresence != HandlePresence::kIfLive)
        throw std::invalid_argument("the handle is not that of a live object of the kind asked for");
    return {found.object, std::move(found.keepAlive), handle};
}

template <class T>
T Decode(const Arguments& inArguments, std::size_t inIndex)
{
    [[maybe_unused]] void* const value = inArguments[inIndex];
    if constexpr (std::is_same_v<T, Unused>)
        return {};
    else if constexpr (std::is_same_v<T, Completion>)
        return {reinterpret_cast<NXResultCallback>(inArguments[3]), inArguments[4]};
    else if constexpr (kIsHandle<T>)
        return DecodeHandle(value, std::type_identity<T>{});
    else if constexpr (std::is_reference_v<T>)
        return *static_cast<std::remove_reference_t<T>*>(Required(value));
    else if constexpr (std::is_pointer_v<T>)
        return reinterpret_cast<T>(value);
    else if constexpr (std::is_integral_v<T>)
        return static_cast<T>(reinterpret_cast<std::intptr_t>(value));
    else
        return T(static_cast<typename T::const_pointer>(Required(value)));
}

} // namespace NuvexaIF
