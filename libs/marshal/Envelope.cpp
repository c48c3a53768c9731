#include "libs/marshal/Envelope.h"

#include "libs/core/JSONConvert.h"

#include <stdexcept>

namespace tovikmarshal {

using namespace tovikcore::serialization;

std::string WriteEnvelope(Envelope inEnvelope)
{
    JSONObject object;
    if (inEnvelope.id)
        AddToObject(object, "id", *inEnvelope.id);
    if (inEnvelope.call) {
        AddToObject(object, "call", inEnvelope.call->name);
        object["arguments"] = std::move(inEnvelope.call->arguments);
    }
    if (inEnvelope.error)
        object["error"] = MakeJSONObject("code", inEnvelope.error->code, "text", inEnvelope.error->text);
    if (inEnvelope.result.has_value())
        object["result"] = std::move(inEnvelope.result);
    return FormatJSON(std::move(object));
}

Envelope ReadEnvelope(std::string_view inBytes)
{
    auto object = std::any_cast<JSONObject>(ParseJSON(inBytes));
    Envelope envelope;
    if (object.contains("id"))
        envelope.id = GetValueInObject<uint64_t>(object, "id");
    if (object.contains("call"))
        envelope.call = {GetValueInObject<std::string>(object, "call"),
                         std::any_cast<JSONArray>(std::move(object["arguments"]))};
    if (const JSONValue* member = GetVariantInObject(object, "error")) {
        const auto& error = std::any_cast<const JSONObject&>(*member);
        envelope.error = {GetValueInObject<int32_t>(error, "code"), GetValueInObject<std::u16string>(error, "text")};
    }
    envelope.result = std::move(object["result"]);
    if (!envelope.id && !envelope.call)
        throw std::invalid_argument("neither a call nor a reply");
    return envelope;
}

} // namespace tovikmarshal
