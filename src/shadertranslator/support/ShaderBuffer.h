#pragma once

#include "shadertranslator/support/Allocator.h"

#include <cstdarg>
#include <span>

namespace NuvexaIF::shader {

// Text that grows in chunks, so that what was written never moves.
struct ShaderBuffer;

ShaderBuffer* CreateBuffer(size_t inChunkSize, Allocator& ioAllocator);
// Accepts null.
void DestroyBuffer(ShaderBuffer* inBuffer);
void EmptyBuffer(ShaderBuffer& ioBuffer);
size_t BufferSize(const ShaderBuffer& inBuffer);

// False when memory is refused.
bool AppendBuffer(ShaderBuffer& ioBuffer, std::string_view inBytes);
bool AppendBufferFormat(ShaderBuffer& ioBuffer, const char* inFormat, ...);
bool AppendBufferFormatV(ShaderBuffer& ioBuffer, const char* inFormat, va_list inArguments);

// Appends that many adjoining bytes for the caller to fill.
char* ReserveInBuffer(ShaderBuffer& ioBuffer, size_t inLength);

// The offset of the first match at or after the start, or -1.
ptrdiff_t FindInBuffer(const ShaderBuffer& inBuffer, size_t inStart, std::string_view inPattern);

// Moves the contents into one zero-terminated text, for the caller to release. Null when the memory is refused.
char* FlattenBuffer(ShaderBuffer& ioBuffer);
// The same for several buffers, of which any may be null.
char* FlattenBuffers(std::span<ShaderBuffer* const> inBuffers, size_t& outLength);

} // namespace NuvexaIF::shader
