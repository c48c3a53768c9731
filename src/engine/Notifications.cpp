#include "engine/Notifications.h"

#include "libs/core/Text.h"

namespace NuvexaIF {

namespace {

void Send(NXResultCallback inCallback, void* inRefcon, NXStatusEnum inStatus, NXObjectKind inKind,
          const void* inPayload, size_t inSize, const BindingHeader* inObject = nullptr)
{
    _NXResult result{.status = inStatus,
                     .objectKind = inKind,
                     .object = inObject,
                     .payload = inPayload,
                     .payloadSize = static_cast<int64_t>(inSize),
                     .refcon = inRefcon};
    if (inCallback)
        inCallback(&result, inStatus);
}

} // namespace

void CallResultCallback(NXResultCallback inCallback, const void* inPayload, size_t inSize, void* inRefcon,
                        NXStatusEnum inStatus)
{
    Send(inCallback, inRefcon, inStatus, kNXObjectEngine, inPayload, inSize);
}

void CallResultCallback(NXResultCallback inCallback, const BindingHeader* inObject, const void* inPayload,
                        size_t inSize, void* inRefcon, NXStatusEnum inStatus)
{
    Send(inCallback, inRefcon, inStatus, kNXObjectEngine, inPayload, inSize, inObject);
}

void SendDisplayDescription(NXResultCallback inCallback, void* inRefcon, std::u16string_view inXML)
{
    const std::string text = tovikcore::UTF16to8(inXML);
    Send(inCallback, inRefcon, kNXDisplayDescription, kNXObjectDisplayDescription, text.c_str(), text.size());
}

} // namespace NuvexaIF
