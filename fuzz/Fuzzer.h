#pragma once

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string_view>

// What each target defines: one run over one input. It answers 0, or ends the process.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* inData, size_t inSize);

namespace nuvexafuzz {

inline std::string_view AsText(const uint8_t* inData, size_t inSize)
{
    return {reinterpret_cast<const char*>(inData), inSize};
}

// For promises that no sanitizer watches over.
inline void Expect(bool inCondition, const char* inPromise)
{
    if (!inCondition) {
        std::fprintf(stderr, "Broken promise: %s\n", inPromise);
        std::abort();
    }
}

} // namespace nuvexafuzz
