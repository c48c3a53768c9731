#pragma once

#include <nuvexaif/Selectors.h>

#include <cstdint>

namespace NuvexaIF {

constexpr int32_t kSelectorCount = kNXGetSystemCompatibilityReport + 1;

// What a selector answers when it fails, chosen so that it cannot be taken for success.
enum class FailureAnswer : int64_t {
    kZero = 0, // Where success is a handle, a pointer, a truth value, a count or a length.
    kMinusOne = -1,
};

// What the entry point needs to know of a selector, whichever area serves it.
struct SelectorInfo {
    NXSelector selector;
    const char* entryLine; // Null when the handler writes its own, or there is none.
    FailureAnswer failure = FailureAnswer::kMinusOne;
    bool verbose = false; // Called so often that its line is kept for the highest trace level.
};

// Null for a number that is no selector.
const SelectorInfo* FindSelectorInfo(int32_t inSelector);

} // namespace NuvexaIF
