#pragma once

#include "libs/marshal/Responder.h"

#include <functional>
#include <tuple>

namespace tovikmarshal {

// Serves one message name. The argument array always holds GetArgumentCount values.
class MessageHandlerBase {
public:
    virtual ~MessageHandlerBase() = default;

    virtual void HandleNotification(const JSONArray&) const {}
    virtual void HandleRequest(const Responder&, const JSONArray&) const {}
    virtual size_t GetArgumentCount() const = 0;
    virtual bool IsRequest() const = 0;
    bool IsNotification() const { return !IsRequest(); }
};

// How an argument error names the type it expected. Peers match on these texts, so they are literals and do not follow
// the compiler. Texts, paths and Guids read any value and need no name.
template <typename T>
inline constexpr const char* kArgumentTypeName = "its type";
template <>
inline constexpr const char* kArgumentTypeName<uint32_t> = "unsigned int";

// Answers kErrorInvalidArgument for the argument at inIndex.
void SendArgumentError(const Responder& inResponder, size_t inIndex, const char* inExpected, const JSONValue& inFound);

// Reads one argument. A value of the wrong kind is reported to inResponder, when there is one, and raised again.
template <typename T>
T ExtractArgument(const Responder* inResponder, const JSONArray& inArguments, size_t inIndex)
{
    try {
        return tovikcore::serialization::FromJSON<T>(inArguments[inIndex]);
    } catch (const std::bad_any_cast&) {
        if (inResponder)
            SendArgumentError(*inResponder, inIndex, kArgumentTypeName<T>, inArguments[inIndex]);
        throw;
    }
}

// Decodes from the last argument to the first, so that an error names the highest position that is wrong.
template <typename... Arguments>
std::tuple<Arguments...> DecodeArguments(const Responder* inResponder, const JSONArray& inArguments)
{
    std::tuple<Arguments...> values;
    const auto decode = [&]<typename T>(T& outValue, size_t inIndex) {
        outValue = ExtractArgument<T>(inResponder, inArguments, inIndex);
    };
    [&]<size_t... kSteps>(std::index_sequence<kSteps...>)
    {
        [[maybe_unused]] constexpr size_t kLast = sizeof...(kSteps) - 1;
        (decode(std::get<kLast - kSteps>(values), kLast - kSteps), ...);
    }
    (std::index_sequence_for<Arguments...>());
    return values;
}

template <typename... Arguments>
class FunctionRequestHandler final : public MessageHandlerBase {
public:
    using Function = std::function<void(const Responder&, const Arguments&...)>;

    explicit FunctionRequestHandler(Function inFunction) : mFunction(std::move(inFunction)) {}

    void HandleRequest(const Responder& inResponder, const JSONArray& inArguments) const override
    {
        std::apply(std::bind_front(std::cref(mFunction), inResponder),
                   DecodeArguments<Arguments...>(&inResponder, inArguments));
    }
    size_t GetArgumentCount() const override { return sizeof...(Arguments); }
    bool IsRequest() const override { return true; }

private:
    const Function mFunction;
};

template <typename... Arguments>
class FunctionNotificationHandler final : public MessageHandlerBase {
public:
    using Function = std::function<void(const Arguments&...)>;

    explicit FunctionNotificationHandler(Function inFunction) : mFunction(std::move(inFunction)) {}

    void HandleNotification(const JSONArray& inArguments) const override
    {
        std::apply(mFunction, DecodeArguments<Arguments...>(nullptr, inArguments));
    }
    size_t GetArgumentCount() const override { return sizeof...(Arguments); }
    bool IsRequest() const override { return false; }

private:
    const Function mFunction;
};

} // namespace tovikmarshal
