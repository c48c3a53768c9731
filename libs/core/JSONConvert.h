#pragma once

#include "libs/core/File.h"
#include "libs/core/Guid.h"
#include "libs/core/JSONValue.h"
#include "libs/core/Text.h"

#include <concepts>

// How C++ values become JSON values and back. The readers are lenient where peers rely on it: a text, path or Guid
// reads any value, and an integer keeps its low bits. Any other mismatch raises std::bad_any_cast.
namespace tovikcore::serialization {

// Specialised with a static ToJSON and FromJSON.
template <typename T>
struct JSONConvert;

template <typename T>
JSONValue ToJSON(const T& inValue)
{
    return JSONConvert<T>::ToJSON(inValue);
}

template <typename T>
T FromJSON(const JSONValue& inValue)
{
    return JSONConvert<T>::FromJSON(inValue);
}

template <typename T>
void AddToObject(JSONObject& ioObject, UTF8String inKey, const T& inValue)
{
    ioObject.insert_or_assign(std::move(inKey), ToJSON(inValue));
}

// An object of alternating keys and values.
inline JSONObject MakeJSONObject()
{
    return {};
}

JSONObject MakeJSONObject(const char* inKey, const auto& inValue, const auto&... inRest)
{
    JSONObject object = MakeJSONObject(inRest...);
    AddToObject(object, inKey, inValue);
    return object;
}

template <typename T>
T GetValueInObject(const JSONObject& inObject, std::string_view inKey, T inWhenAbsent = {})
{
    const JSONValue* member = GetVariantInObject(inObject, inKey);
    return member ? FromJSON<T>(*member) : std::move(inWhenAbsent);
}

template <std::integral T>
struct JSONConvert<T> {
    static JSONValue ToJSON(T inValue) { return std::conditional_t<std::is_signed_v<T>, int64_t, uint64_t>{inValue}; }
    static T FromJSON(const JSONValue& inValue) { return static_cast<T>(ReadIntegerValue(inValue)); }
};

template <typename T>
requires std::is_enum_v<T>
struct JSONConvert<T> {
    using Number = std::underlying_type_t<T>;
    static JSONValue ToJSON(T inValue) { return JSONConvert<Number>::ToJSON(static_cast<Number>(inValue)); }
    static T FromJSON(const JSONValue& inValue) { return T{JSONConvert<Number>::FromJSON(inValue)}; }
};

template <std::floating_point T>
struct JSONConvert<T> {
    static JSONValue ToJSON(T inValue) { return double{inValue}; }
    static T FromJSON(const JSONValue& inValue) { return static_cast<T>(ReadRealValue(inValue)); }
};

template <>
struct JSONConvert<bool> {
    static JSONValue ToJSON(bool inValue) { return inValue; }
    static bool FromJSON(const JSONValue& inValue) { return ReadFlagValue(inValue); }
};

template <>
struct JSONConvert<std::string> {
    // Up to the first NUL.
    static JSONValue ToJSON(const std::string& inText) { return UTF8String(inText, 0, inText.find('\0')); }
    static std::string FromJSON(const JSONValue& inValue) { return ReadStringValue(inValue); }
};

template <>
struct JSONConvert<std::u16string> {
    static JSONValue ToJSON(const std::u16string& inText) { return UTF16to8(inText); }
    static std::u16string FromJSON(const JSONValue& inValue) { return UTF8to16(ReadStringValue(inValue)); }
};

template <>
struct JSONConvert<File> {
    static JSONValue ToJSON(const File& inFile) { return inFile.UTF8Path(); }
    static File FromJSON(const JSONValue& inValue) { return File(ReadStringValue(inValue)); }
};

template <>
struct JSONConvert<Guid> {
    static JSONValue ToJSON(const Guid& inGuid) { return inGuid.AsUTF8String(); }
    static Guid FromJSON(const JSONValue& inValue)
    {
        return Guid(ReadStringValue(inValue).substr(0, Guid::kTextLength));
    }
};

template <typename T>
struct JSONConvert<std::vector<T>> {
    static JSONValue ToJSON(const std::vector<T>& inList)
    {
        JSONArray array(inList.size());
        ForEachElement(inList.size(),
                       [&](size_t inIndex) { array[inIndex] = JSONConvert<T>::ToJSON(inList[inIndex]); });
        return array;
    }

    static std::vector<T> FromJSON(const JSONValue& inValue)
    {
        const auto& array = std::any_cast<const JSONArray&>(inValue);
        std::vector<T> list(array.size());
        ForEachElement(array.size(), [&](size_t inIndex) { list[inIndex] = JSONConvert<T>::FromJSON(array[inIndex]); });
        return list;
    }
};

template <typename T>
struct JSONConvert<std::map<std::u16string, T>> {
    static JSONValue ToJSON(const std::map<std::u16string, T>& inMap)
    {
        JSONObject object;
        for (const auto& [key, value] : inMap)
            AddToObject(object, UTF16to8(key), value);
        return object;
    }

    static std::map<std::u16string, T> FromJSON(const JSONValue& inValue)
    {
        std::map<std::u16string, T> map;
        for (const auto& [key, member] : std::any_cast<const JSONObject&>(inValue))
            map.emplace(UTF8to16(key), JSONConvert<T>::FromJSON(member));
        return map;
    }
};

} // namespace tovikcore::serialization
