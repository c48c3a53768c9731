#pragma once

#include "libs/core/JSONConvert.h"

#include <optional>

// A record's keys are listed once and serve both directions:
//
//     void DescribeRecord(auto& io, RecordOf<Point> auto& ioPoint)
//     {
//         io.Field("x", ioPoint.x);
//         io.Field("y", ioPoint.y);
//     }
//
// The function is found by argument, so it stands in the record's namespace or in this one.
namespace tovikcore::serialization {

// T to read into, or const T to write from.
template <typename Actual, typename T>
concept RecordOf = std::same_as<std::remove_const_t<Actual>, T>;

struct RecordWriter {
    static constexpr bool kIsReading = false;
    JSONObject object;

    template <typename T>
    void Field(const char* inKey, const T& inValue, const T& = {})
    {
        AddToObject(object, inKey, inValue);
    }

    // Left out while it has its default.
    template <typename T>
    void OptionalField(const char* inKey, const T& inValue)
    {
        if (inValue != T{})
            Field(inKey, inValue);
    }

    // Left out while it is empty.
    template <typename T>
    void OptionalField(const char* inKey, const std::optional<T>& inValue)
    {
        if (inValue)
            Field(inKey, *inValue);
    }

    // A member that travels as another type.
    template <typename Wire>
    void FieldAs(const char* inKey, const auto& inValue)
    {
        Field(inKey, Wire(inValue));
    }
};

struct RecordReader {
    static constexpr bool kIsReading = true;
    const JSONObject& object;

    template <typename T>
    void Field(const char* inKey, T& outValue, const T& inWhenAbsent = {})
    {
        outValue = GetValueInObject(object, inKey, inWhenAbsent);
    }

    void OptionalField(const char* inKey, auto& outValue) { Field(inKey, outValue); }

    template <typename T>
    void OptionalField(const char* inKey, std::optional<T>& outValue)
    {
        if (const JSONValue* member = GetVariantInObject(object, inKey))
            outValue = FromJSON<T>(*member);
    }

    template <typename Wire, typename T>
    void FieldAs(const char* inKey, T& outValue)
    {
        outValue = static_cast<T>(GetValueInObject<Wire>(object, inKey));
    }
};

JSONValue WriteRecord(const auto& inRecord)
{
    RecordWriter writer;
    DescribeRecord(writer, inRecord);
    return std::move(writer.object);
}

template <typename T>
T ReadRecord(const JSONValue& inValue)
{
    RecordReader reader{std::any_cast<const JSONObject&>(inValue)};
    T record;
    DescribeRecord(reader, record);
    return record;
}

template <typename T>
requires std::is_class_v<T> && requires(RecordReader reader, T record)
{
    DescribeRecord(reader, record);
}
struct JSONConvert<T> {
    static JSONValue ToJSON(const T& inRecord) { return WriteRecord(inRecord); }
    static T FromJSON(const JSONValue& inValue) { return ReadRecord<T>(inValue); }
};

} // namespace tovikcore::serialization
