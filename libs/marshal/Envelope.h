#pragma once

#include "libs/core/JSONValue.h"

#include <optional>

namespace tovikmarshal {

using tovikcore::serialization::JSONArray;
using tovikcore::serialization::JSONObject;
using tovikcore::serialization::JSONValue;

// The codes of error replies.
enum ErrorCode : int32_t {
    kErrorGeneral = -1,
    kErrorNotSupported = -10000,
    kErrorNotOffered = -10002,
    kErrorInvalidArgument = -10004,
    kErrorRefused = -10005,
};

// A message name with its arguments.
struct Call {
    std::string name;
    JSONArray arguments;
};

struct Error {
    int32_t code = kErrorGeneral;
    std::u16string text;
};

// One message on the wire: a request has a call and an id, a notification only a call, and a reply only an id.
struct Envelope {
    std::optional<uint64_t> id = {};
    std::optional<Call> call = {};
    std::optional<Error> error = {};
    JSONValue result = {};
};

std::string WriteEnvelope(Envelope inEnvelope);

// Throws for bytes that are no message.
Envelope ReadEnvelope(std::string_view inBytes);

} // namespace tovikmarshal
