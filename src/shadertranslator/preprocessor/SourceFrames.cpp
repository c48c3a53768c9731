#include "shadertranslator/preprocessor/SourceFrames.h"

#include <utility>

namespace NuvexaIF::shader::preprocessor {
namespace {

// Well above the run of expansions after which a macro is found to name itself.
constexpr int kMostMacroFrames = 1024;
constexpr int kMostFileFrames = 200;

int& FrameCount(PreprocessorContext& ioContext, const SourceFrame& inFrame)
{
    return inFrame.isMacro ? ioContext.macroFrameCount : ioContext.fileFrameCount;
}

void CloseText(const Allocator& inAllocator, const SourceFrame& inFrame)
{
    if (inFrame.close)
        inFrame.close(inFrame.source, inAllocator.malloc, inAllocator.free, inAllocator.userData);
}

void OpenFrame(PreprocessorContext& ioContext, const SourceFrame& inFrame)
{
    SourceFrame* frame = HasStopped(ioContext) ? nullptr : NewRecord<SourceFrame>(ioContext.allocator, inFrame);
    if (!frame)
        return CloseText(ioContext.allocator, inFrame);
    frame->previous = std::exchange(ioContext.frame, frame);
    ++FrameCount(ioContext, *frame);
}

} // namespace

void OpenFileFrame(PreprocessorContext& ioContext, const char* inFileName, std::string_view inText,
                   IncludeClose inClose)
{
    RequireWithinLimit(ioContext, ioContext.fileFrameCount < kMostFileFrames, "#include is nested too deeply");
    OpenFrame(ioContext, {inFileName, inText.data(), inClose, false, {.rest = inText}});
}

void OpenMacroFrame(PreprocessorContext& ioContext, std::string_view inText, IncludeClose inClose)
{
    RequireWithinLimit(ioContext, ioContext.macroFrameCount < kMostMacroFrames, "Macros are nested too deeply");
    CountExpandedBytes(ioContext, inText.size());
    const Lexer lexer{.rest = inText, .line = ioContext.frame->lexer.line, .findsDirectives = false};
    OpenFrame(ioContext, {ioContext.frame->fileName, inText.data(), inClose, true, lexer});
}

void CloseFrame(PreprocessorContext& ioContext)
{
    while (ioContext.frame->conditional)
        DropConditional(ioContext);
    const SourceFrame* frame = std::exchange(ioContext.frame, ioContext.frame->previous);
    --FrameCount(ioContext, *frame);
    CloseText(ioContext.allocator, *frame);
    Release(ioContext.allocator, frame);
}

void DropConditional(PreprocessorContext& ioContext)
{
    Conditional*& innermost = ioContext.frame->conditional;
    Release(ioContext.allocator, std::exchange(innermost, innermost->enclosing));
}

void ReleaseText(const char* inData, ShaderMalloc, ShaderFree inFree, void* inUserData)
{
    inFree(const_cast<char*>(inData), inUserData);
}

} // namespace NuvexaIF::shader::preprocessor
