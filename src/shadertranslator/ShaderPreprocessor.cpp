/*
 * Runs one preprocessing call with all its state in a context on the stack. The source and the
 * predefined macros are opened as frames, WriteTokens reads them into the output buffer, and
 * BuildResult flattens output and errors into a record for the caller. A failed allocation sets a
 * flag in the allocator, which is checked after a group of steps instead of after each one. The
 * result carries the allocator functions, so it can be freed without the context.
 */
#include "shadertranslator/ShaderPreprocessor.h"

#include "shadertranslator/preprocessor/MacroTable.h"
#include "shadertranslator/preprocessor/SourceFrames.h"
#include "shadertranslator/preprocessor/SourceWriter.h"

namespace NuvexaIF::shader {
namespace {

using namespace preprocessor;

constexpr size_t kOutputChunkSize = 4096;

// Static, so that running out of memory can be reported without allocating. FreePreprocessResult
// knows it by its address.
constinit const PreprocessResult kOutOfMemoryResult{.errors = {&kOutOfMemoryError, 1}};

// Goes through all four steps even if one fails. The caller destroys the context in either case.
bool CreatePreprocessorContext(PreprocessorContext& ioContext)
{
    ioContext.errors = CreateErrorList(ioContext.allocator);
    ioContext.output = CreateBuffer(kOutputChunkSize, ioContext.allocator);
    ioContext.fileNames = CreateStringCache(ioContext.allocator);
    ioContext.macros = CreateMacroTable(ioContext.allocator);
    return !ioContext.allocator.failed;
}

void DestroyPreprocessorContext(PreprocessorContext& ioContext)
{
    // Frames go first, since CloseFrame works on the whole context and the run may have ended with
    // some still open.
    while (ioContext.frame)
        CloseFrame(ioContext);
    DestroyHashTable(ioContext.macros);
    DestroyStringCache(ioContext.fileNames);
    DestroyBuffer(ioContext.output);
    DestroyErrorList(ioContext.errors);
}

// The caller's defines are a text of their own, which is read first.
void OpenPredefinedMacros(PreprocessorContext& ioContext, std::span<const PreprocessorDefine> inDefines)
{
    ShaderBuffer* lines = inDefines.empty() ? nullptr : CreateBuffer(kOutputChunkSize, ioContext.allocator);
    if (!lines)
        return;
    // A define named FOO with the value 1 becomes the line "#define FOO 1".
    for (const PreprocessorDefine& define : inDefines)
        AppendBufferFormat(*lines, "#define %s %s\n", define.name, define.value);
    // The flattened text is a separate allocation that the frame releases through ReleaseText, so
    // the buffer can be destroyed right away.
    if (const char* text = FlattenBuffer(*lines))
        OpenFileFrame(ioContext, CacheString(*ioContext.fileNames, "<predefined macros>"), text, ReleaseText);
    DestroyBuffer(lines);
}

const PreprocessResult* BuildResult(PreprocessorContext& ioContext)
{
    Allocator& allocator = ioContext.allocator;
    PreprocessResult* result = allocator.failed ? nullptr : NewRecord<PreprocessResult>(allocator);
    if (!result)
        return &kOutOfMemoryResult;

    const auto length = static_cast<uint32_t>(BufferSize(*ioContext.output));
    *result = {FlattenErrors(*ioContext.errors),
               FlattenBuffer(*ioContext.output),
               length,
               allocator.malloc,
               allocator.free,
               allocator.userData};
    // Flattening allocates too, so the flag is checked once more. The record already holds the
    // allocator functions, which lets a partly filled one be freed in the usual way.
    if (!allocator.failed)
        return result;
    FreePreprocessResult(result);
    return &kOutOfMemoryResult;
}

} // namespace

const PreprocessResult* PreprocessShaderSource(const char* inFileName, std::string_view inSource,
                                               std::span<const PreprocessorDefine> inDefines, IncludeOpen inIncludeOpen,
                                               IncludeClose inIncludeClose, ShaderMalloc inMalloc, ShaderFree inFree,
                                               void* inUserData)
{
    PreprocessorContext context{
        .allocator = MakeAllocator(inMalloc, inFree, inUserData),
        .includeOpen = inIncludeOpen,
        .includeClose = inIncludeClose ? inIncludeClose : ReleaseText,
    };
    if (CreatePreprocessorContext(context)) {
        // The frame opened last is read first, so the source is opened before the macros that it
        // may use. It has no release function because the text belongs to the caller.
        OpenFileFrame(context, inFileName ? CacheString(*context.fileNames, inFileName) : nullptr, inSource, nullptr);
        OpenPredefinedMacros(context, inDefines);
        WriteTokens(context);
    }
    // Must come before the context is destroyed, since it reads the context's errors and output.
    const PreprocessResult* result = BuildResult(context);
    DestroyPreprocessorContext(context);
    return result;
}

void FreePreprocessResult(const PreprocessResult* inResult)
{
    if (!inResult || inResult == &kOutOfMemoryResult)
        return;
    // Copied out of the record, because the record itself is released last.
    const Allocator allocator = MakeAllocator(inResult->malloc, inResult->free, inResult->userData);
    FreeErrors(allocator, inResult->errors);
    Release(allocator, inResult->output);
    Release(allocator, inResult);
}

} // namespace NuvexaIF::shader
