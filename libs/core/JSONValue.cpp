#include "libs/core/JSONValue.h"

#include "libs/core/Parallel.h"

#include <nlohmann/json.hpp>

#include <stdexcept>

namespace tovikcore::serialization {
namespace {

constexpr size_t kLongestSerialList = 512;
constexpr size_t kElementsPerTask = 32;

// Builds the value while the text is read, so that deep nesting is refused before it costs any memory.
class ValueBuilder final : public nlohmann::json_sax<nlohmann::json> {
public:
    JSONValue TakeResult() { return std::move(mResult); }

    bool null() override { return Add({}); }
    bool boolean(bool inValue) override { return Add(inValue); }
    bool number_integer(int64_t inValue) override { return Add(inValue); }
    bool number_unsigned(uint64_t inValue) override { return Add(inValue); }
    bool number_float(double inValue, const std::string&) override { return Add(inValue); }
    bool string(std::string& ioValue) override { return Add(std::move(ioValue)); }
    bool binary(binary_t&) override { return false; }
    bool start_object(size_t) override { return Open(JSONObject()); }
    bool end_object() override { return Close(); }
    bool start_array(size_t) override { return Open(JSONArray()); }
    bool end_array() override { return Close(); }
    bool parse_error(size_t, const std::string&, const nlohmann::json::exception&) override { return false; }
    bool key(std::string& ioKey) override
    {
        mOpen.back().key = std::move(ioKey);
        return true;
    }

private:
    struct Container {
        JSONValue value;
        UTF8String key;
    };

    bool Add(JSONValue inValue)
    {
        if (mOpen.empty())
            mResult = std::move(inValue);
        else if (auto* array = std::any_cast<JSONArray>(&mOpen.back().value))
            array->push_back(std::move(inValue));
        else
            std::any_cast<JSONObject&>(mOpen.back().value)[mOpen.back().key] = std::move(inValue);
        return true;
    }

    bool Open(JSONValue inContainer)
    {
        mOpen.push_back({std::move(inContainer), {}});
        return mOpen.size() <= kMaxJSONDepth;
    }

    bool Close()
    {
        JSONValue finished = std::move(mOpen.back().value);
        mOpen.pop_back();
        return Add(std::move(finished));
    }

    std::vector<Container> mOpen;
    JSONValue mResult;
};

template <typename... Kinds>
nlohmann::json ConvertScalar(const JSONValue& inValue)
{
    nlohmann::json result;
    ((inValue.type() == typeid(Kinds) ? void(result = std::any_cast<const Kinds&>(inValue)) : void()), ...);
    return result;
}

nlohmann::json Convert(const JSONValue& inValue)
{
    if (const auto* object = std::any_cast<JSONObject>(&inValue)) {
        auto result = nlohmann::json::object();
        for (const auto& [key, member] : *object)
            result[key] = Convert(member);
        return result;
    }
    if (const auto* array = std::any_cast<JSONArray>(&inValue)) {
        auto result = nlohmann::json::array();
        for (const JSONValue& element : *array)
            result.push_back(Convert(element));
        return result;
    }
    return ConvertScalar<UTF8String, int64_t, uint64_t, double, bool, int>(inValue);
}

} // namespace

JSONValue ParseJSON(std::string_view inText)
{
    ValueBuilder builder;
    if (!nlohmann::json::sax_parse(inText, &builder))
        throw std::invalid_argument("malformed or too deeply nested JSON");
    return builder.TakeResult();
}

std::string FormatJSON(const JSONValue& inValue)
{
    return Convert(inValue).dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
}

const JSONValue* GetVariantInObject(const JSONObject& inObject, std::string_view inKey)
{
    const auto found = inObject.find(inKey);
    return found == inObject.end() ? nullptr : &found->second;
}

UTF8String ReadStringValue(const JSONValue& inValue)
{
    const auto* text = std::any_cast<UTF8String>(&inValue);
    return text ? *text : UTF8String();
}

bool ReadFlagValue(const JSONValue& inValue)
{
    if (const auto* number = std::any_cast<int>(&inValue))
        return *number != 0;
    if (const auto* text = std::any_cast<UTF8String>(&inValue); text && (*text == "true" || *text == "false"))
        return *text == "true";
    return std::any_cast<bool>(inValue);
}

uint64_t ReadIntegerValue(const JSONValue& inValue)
{
    if (const auto* number = std::any_cast<uint64_t>(&inValue))
        return *number;
    return static_cast<uint64_t>(std::any_cast<int64_t>(inValue));
}

double ReadRealValue(const JSONValue& inValue)
{
    if (const auto* real = std::any_cast<double>(&inValue))
        return *real;
    if (const auto* number = std::any_cast<uint64_t>(&inValue))
        return static_cast<double>(*number);
    return static_cast<double>(std::any_cast<int64_t>(inValue));
}

void ForEachElement(size_t inCount, const std::function<void(size_t)>& inConvert)
{
    const auto convertRange = [&](size_t inFirst, size_t inLength) {
        for (size_t i = inFirst; i < std::min(inFirst + inLength, inCount); ++i)
            inConvert(i);
    };
    if (inCount <= kLongestSerialList)
        return convertRange(0, inCount);
    // Whole tasks only; the caller converts the few left over instead of idling.
    const size_t tasks = inCount / kElementsPerTask;
    ExecuteCPUBoundTaskOnAllProcessors([&](int inTask) { convertRange(inTask * kElementsPerTask, kElementsPerTask); },
                                       static_cast<int>(tasks),
                                       [&] { convertRange(tasks * kElementsPerTask, inCount % kElementsPerTask); });
}

} // namespace tovikcore::serialization
