#pragma once

#include "api/Arguments.h"
#include "api/SelectorInfo.h"

#include <nuvexaif/Selectors.h>

#include <functional>
#include <tuple>
#include <utility>

namespace NuvexaIF {

// Holds the function that serves each selector.
//
// A handler is a plain function, or a lambda without captures, with parameters of the types that Arguments.h lists.
// They are read in order: from a1 when the first is a handle, else from a2. It answers nothing (the host is given 0),
// a number, a truth value or a pointer, and fails by throwing.
class HandlerTable {
public:
    using Handler = std::function<int64_t(const Arguments&)>;

    template <class Answer, class... Parameters>
    void Add(NXSelector inSelector, Answer (*inHandler)(Parameters...))
    {
        mHandlers.at(inSelector) = [inHandler](const Arguments& inArguments) {
            return Call(inHandler, inArguments, std::index_sequence_for<Parameters...>{});
        };
    }

    template <class Lambda>
    void Add(NXSelector inSelector, Lambda inHandler)
    {
        Add(inSelector, +inHandler);
    }

    // Empty when nothing serves the selector.
    const Handler& Get(NXSelector inSelector) const { return mHandlers.at(inSelector); }

private:
    template <class Answer, class... Parameters, std::size_t... kIndex>
    static int64_t Call(Answer (*inHandler)(Parameters...), [[maybe_unused]] const Arguments& inArguments,
                        std::index_sequence<kIndex...>)
    {
        constexpr bool kTakesHandle = kIsHandle<std::tuple_element_t<0, std::tuple<Parameters..., Unused>>>;
        const auto call = [&] {
            return inHandler(Decode<Parameters>(inArguments, kIndex + (kTakesHandle ? 0 : 1))...);
        };
        if constexpr (std::is_void_v<Answer>) {
            call();
            return 0;
        } else if constexpr (std::is_pointer_v<Answer>) {
            return reinterpret_cast<int64_t>(call());
        } else {
            return static_cast<int64_t>(call());
        }
    }

    std::array<Handler, kSelectorCount> mHandlers;
};

// One function per area, each in the file of its name.
void AddEngineHandlers(HandlerTable& ioTable);
void AddValueHandlers(HandlerTable& ioTable);
void AddMachineHandlers(HandlerTable& ioTable);
void AddMemoryHandlers(HandlerTable& ioTable);
void AddFrameHandlers(HandlerTable& ioTable);
void AddClipHandlers(HandlerTable& ioTable);
void AddSequenceHandlers(HandlerTable& ioTable);
void AddPlayerHandlers(HandlerTable& ioTable);
void AddExportHandlers(HandlerTable& ioTable);

} // namespace NuvexaIF
