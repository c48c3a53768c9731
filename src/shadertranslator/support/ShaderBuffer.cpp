/*
 * Builds text in a chain of chunks, each a header with its bytes behind it, and writes at the end
 * of the last one. Appending fills the room that is left and then reserves a new chunk; formatted
 * text takes the same path. Searches see across chunk borders, and flattening joins buffers into a
 * single text and empties them.
 */
#include "shadertranslator/support/ShaderBuffer.h"

#include "shadertranslator/support/Text.h"

#include <algorithm>
#include <utility>

namespace NuvexaIF::shader {
namespace {

// Its bytes follow it.
struct Chunk {
    size_t capacity;
    size_t used = 0;
    Chunk* next = nullptr;
};

std::string_view Contents(const Chunk& inChunk)
{
    return {reinterpret_cast<const char*>(&inChunk + 1), inChunk.used};
}

bool MatchesAt(const Chunk* inChunk, size_t inOffset, std::string_view inPattern)
{
    // Drops from the pattern what has matched so far: "main" split over two chunks as "ma" and
    // "in" takes two rounds. If the chunks run out first, some of the pattern is left over and the
    // answer is false.
    for (; inChunk && !inPattern.empty(); inChunk = inChunk->next, inOffset = 0) {
        const std::string_view piece = Contents(*inChunk).substr(inOffset, inPattern.size());
        if (!inPattern.starts_with(piece))
            return false;
        inPattern.remove_prefix(piece.size());
    }
    return inPattern.empty();
}

} // namespace

struct ShaderBuffer {
    Allocator* allocator;
    size_t chunkSize;
    size_t size = 0;
    Chunk* first = nullptr;
    Chunk* last = nullptr;

    size_t Room() const { return last ? last->capacity - last->used : 0; }
};

ShaderBuffer* CreateBuffer(size_t inChunkSize, Allocator& ioAllocator)
{
    return NewRecord<ShaderBuffer>(ioAllocator, &ioAllocator, inChunkSize);
}

void DestroyBuffer(ShaderBuffer* inBuffer)
{
    if (!inBuffer)
        return;
    EmptyBuffer(*inBuffer);
    Release(*inBuffer->allocator, inBuffer);
}

void EmptyBuffer(ShaderBuffer& ioBuffer)
{
    while (ioBuffer.first)
        Release(*ioBuffer.allocator, std::exchange(ioBuffer.first, ioBuffer.first->next));
    // Room looks at the last chunk, so a pointer left behind here would lead into released memory.
    ioBuffer.last = nullptr;
    ioBuffer.size = 0;
}

size_t BufferSize(const ShaderBuffer& inBuffer)
{
    return inBuffer.size;
}

char* ReserveInBuffer(ShaderBuffer& ioBuffer, size_t inLength)
{
    if (inLength == 0)
        return nullptr;
    // The bytes must adjoin, so when they do not fit, the room left in the last chunk is given up.
    // A request larger than the chunk size gets a chunk of exactly its length.
    if (inLength > ioBuffer.Room()) {
        const size_t capacity = std::max(ioBuffer.chunkSize, inLength);
        void* memory = Allocate(*ioBuffer.allocator, sizeof(Chunk) + capacity);
        if (!memory)
            return nullptr;
        Chunk*& link = ioBuffer.last ? ioBuffer.last->next : ioBuffer.first;
        ioBuffer.last = link = new (memory) Chunk{capacity};
    }
    ioBuffer.size += inLength;
    return reinterpret_cast<char*>(ioBuffer.last + 1) +
           std::exchange(ioBuffer.last->used, ioBuffer.last->used + inLength);
}

bool AppendBuffer(ShaderBuffer& ioBuffer, std::string_view inBytes)
{
    const size_t fitting = std::min(inBytes.size(), ioBuffer.Room());
    // With 10 bytes of room, 25 bytes split into 10 and 15. An empty piece is skipped because
    // reserving nothing returns null, which would read as a refusal. If the second piece is
    // refused, the first stays in the buffer.
    for (const std::string_view piece : {inBytes.substr(0, fitting), inBytes.substr(fitting)}) {
        if (piece.empty())
            continue;
        char* target = ReserveInBuffer(ioBuffer, piece.size());
        if (!target)
            return false;
        piece.copy(target, piece.size());
    }
    return true;
}

bool AppendBufferFormat(ShaderBuffer& ioBuffer, const char* inFormat, ...)
{
    va_list arguments;
    va_start(arguments, inFormat);
    const bool appended = AppendBufferFormatV(ioBuffer, inFormat, arguments);
    va_end(arguments);
    return appended;
}

bool AppendBufferFormatV(ShaderBuffer& ioBuffer, const char* inFormat, va_list inArguments)
{
    char scratch[256];
    // Up to 255 characters fit beside the terminator. A negative length, which marks a failed
    // format, turns into a huge size_t and so goes on to AllocateFormatV, which refuses it.
    if (const size_t length = FormatTextV(scratch, sizeof scratch, inFormat, inArguments); length < sizeof scratch)
        return AppendBuffer(ioBuffer, {scratch, length});

    const char* text = AllocateFormatV(*ioBuffer.allocator, inFormat, inArguments);
    const bool appended = text && AppendBuffer(ioBuffer, text);
    Release(*ioBuffer.allocator, text);
    return appended;
}

ptrdiff_t FindInBuffer(const ShaderBuffer& inBuffer, size_t inStart, std::string_view inPattern)
{
    if (inPattern.empty())
        return 0;
    size_t base = 0;
    for (const Chunk* chunk = inBuffer.first; chunk; base += chunk->used, chunk = chunk->next) {
        // Offsets count from the start of the whole buffer. With a start of 12 and a first chunk
        // of 10 bytes, that chunk is passed over and the second is searched from 2.
        for (size_t offset = std::max(inStart, base) - base; offset < chunk->used; ++offset) {
            if (MatchesAt(chunk, offset, inPattern))
                return static_cast<ptrdiff_t>(base + offset);
        }
    }
    return -1;
}

char* FlattenBuffer(ShaderBuffer& ioBuffer)
{
    ShaderBuffer* const buffers[] = {&ioBuffer};
    size_t length = 0;
    return FlattenBuffers(buffers, length);
}

char* FlattenBuffers(std::span<ShaderBuffer* const> inBuffers, size_t& outLength)
{
    outLength = 0;
    Allocator* allocator = nullptr;
    size_t size = 0;
    for (const ShaderBuffer* buffer : inBuffers) {
        if (buffer) {
            allocator = allocator ? allocator : buffer->allocator;
            size += buffer->size;
        }
    }
    auto* text = static_cast<char*>(allocator ? Allocate(*allocator, size + 1) : nullptr);
    // Nothing has been emptied yet, so a refusal leaves the buffers as they were. When all of them
    // are null there is no allocator, and the result is null too.
    if (!text)
        return nullptr;

    for (ShaderBuffer* buffer : inBuffers) {
        if (!buffer)
            continue;
        for (const Chunk* chunk = buffer->first; chunk; chunk = chunk->next)
            outLength += Contents(*chunk).copy(text + outLength, chunk->used);
        EmptyBuffer(*buffer);
    }
    text[outLength] = '\0';
    return text;
}

} // namespace NuvexaIF::shader
