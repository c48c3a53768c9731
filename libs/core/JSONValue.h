#pragma once

#include <any>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <string_view>
#include <vector>

namespace tovikcore::serialization {

using UTF8String = std::string;

// Holds a JSONObject, JSONArray, UTF8String, int64_t, uint64_t, double or bool; empty stands for null.
// Reading a value as the wrong kind raises std::bad_any_cast.
using JSONValue = std::any;
using JSONObject = std::map<UTF8String, JSONValue, std::less<>>;
using JSONArray = std::vector<JSONValue>;

// Deeper text is refused, so that no walk over a value can exhaust the stack.
inline constexpr size_t kMaxJSONDepth = 64;

// Integers stay exact: a negative one becomes int64_t, any other uint64_t.
// Throws std::invalid_argument for malformed or too deeply nested text.
JSONValue ParseJSON(std::string_view inText);

// Compact text with the members in key order. Bytes that are not UTF-8 become U+FFFD.
std::string FormatJSON(const JSONValue& inValue);

// The member under inKey, or null when it is absent.
const JSONValue* GetVariantInObject(const JSONObject& inObject, std::string_view inKey);

// Never fails: anything but a string reads as the empty text.
UTF8String ReadStringValue(const JSONValue& inValue);

// Accepts a boolean, a 32-bit integer and the texts "true" and "false".
bool ReadFlagValue(const JSONValue& inValue);

// The 64 bits of an integer of either kind.
uint64_t ReadIntegerValue(const JSONValue& inValue);

// A real, or an integer of either kind.
double ReadRealValue(const JSONValue& inValue);

// Calls inConvert once for each index of a list. A list of more than 512 is cut into tasks of 32 for all processors,
// and the calling thread converts the elements that fill no whole task.
void ForEachElement(size_t inCount, const std::function<void(size_t)>& inConvert);

} // namespace tovikcore::serialization
