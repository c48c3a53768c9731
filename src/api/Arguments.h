#pragma once

#include "engine/Handles.h"
#include "engine/HostNotifier.h"

#include <nuvexaif/Status.h>

#include <array>
#include <cstddef>
#include <cstdint>
#include <stdexcept>
#include <string_view>
#include <type_traits>

// The types that a selector's handler may take, and how each is read from the entry point's arguments:
//
//   Handle<T>, OptionalHandle<T>      the object behind a handle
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

template <class T, bool kRequired = true>
struct Handle {
    T* object;

    T* operator->() const { return object; }
    T& operator*() const { return *object; }
};

template <class T>
using OptionalHandle = Handle<T, false>;

template <class T>
inline constexpr bool kIsHandle = false;
template <class T, bool kRequired>
inline constexpr bool kIsHandle<Handle<T, kRequired>> = true;

template <class T>
T* Required(T* inPointer)
{
    if (!inPointer)
        throw std::invalid_argument("a required argument is null");
    return inPointer;
}

template <class T, bool kRequired>
Handle<T, kRequired> DecodeHandle(void* inValue, std::type_identity<Handle<T, kRequired>>)
{
    T* object = ObjectFromHandle<T>(static_cast<const BindingHeader*>(inValue));
    return {kRequired ? Required(object) : object};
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
