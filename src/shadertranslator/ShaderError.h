#pragma once

#include <cstdint>

namespace NuvexaIF::shader {

// Every allocation of a call, its result included, goes through the caller's pair.
using ShaderMalloc = void* (*)(int32_t inBytes, void* inUserData);
using ShaderFree = void (*)(void* inMemory, void* inUserData);

void* DefaultShaderMalloc(int32_t inBytes, void* inUserData);
void DefaultShaderFree(void* inMemory, void* inUserData);

struct ShaderError {
    const char* message;
    const char* fileName; // Null for bytecode.
    int32_t position;     // A byte offset in bytecode, a line in source text, or one of the values below.
};

inline constexpr int32_t kPositionAfterParsing = -1;
inline constexpr int32_t kPositionBeforeParsing = -2;
inline constexpr int32_t kPositionNone = -3;

inline constexpr ShaderError kOutOfMemoryError{"Out of memory", nullptr, kPositionNone};

} // namespace NuvexaIF::shader
