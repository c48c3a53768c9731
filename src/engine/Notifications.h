#pragma once

#include <nuvexaif/Status.h>

#include <cstddef>
#include <string_view>

// Results that concern no object. Nothing is sent to a null callback.
namespace NuvexaIF {

void CallResultCallback(NXResultCallback inCallback, const void* inPayload, size_t inSize, void* inRefcon,
                        NXStatusEnum inStatus);
// The same, about inObject. Nothing in the engine calls it.
void CallResultCallback(NXResultCallback inCallback, const BindingHeader* inObject, const void* inPayload,
                        size_t inSize, void* inRefcon, NXStatusEnum inStatus);

// Hands the XML over as zero-terminated UTF-8.
void SendDisplayDescription(NXResultCallback inCallback, void* inRefcon, std::u16string_view inXML);

} // namespace NuvexaIF
