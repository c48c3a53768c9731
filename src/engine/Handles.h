#pragma once

#include <nuvexaif/Base.h>

namespace NuvexaIF {

// Called by the entry point itself, before any object is made.
void SetEntryPoint(NuvexaFunction inFunction);

// The record that an object keeps for life; its address is the object's handle.
BindingHeader MakeBindingHeader(void* inObject);

// T must be the very type whose pointer was given to MakeBindingHeader. Null for a null handle.
template <class T>
T* ObjectFromHandle(const BindingHeader* inHandle)
{
    return inHandle ? static_cast<T*>(inHandle->object) : nullptr;
}

} // namespace NuvexaIF
