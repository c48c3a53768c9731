/*
 * Carries out an include directive: HandleInclude takes the name from quotes or angle brackets,
 * obtains the text and opens a file frame over it, so that reading continues there. The text comes
 * from the includeOpen callback when one is set, else from the file system. A failure on either
 * way ends in the same error.
 */
#include "shadertranslator/preprocessor/Includes.h"

#include "libs/core/FileDescriptor.h"
#include "shadertranslator/preprocessor/SourceFrames.h"

#include <sys/stat.h>

namespace NuvexaIF::shader::preprocessor {
namespace {

constexpr size_t kLongestFileName = 259; // In UTF-16 units.

// Counts each byte that starts a character, and one more for a character of four bytes, which
// takes two units in UTF-16.
size_t CountUTF16Units(std::string_view inUTF8)
{
    constexpr uint8_t kFirstContinuation = 0x80, kFirstLead = 0xC0, kFirstLeadOfFour = 0xF0;
    size_t units = 0;
    for (const uint8_t byte : inUTF8)
        units += (byte < kFirstContinuation || byte >= kFirstLead) + (byte >= kFirstLeadOfFour);
    return units;
}

// Only a regular file, since a pipe or a device may never end.
std::optional<std::string_view> ReadIncludeFile(Allocator& ioAllocator, const char* inName)
{
    // The type is checked before opening, since opening a pipe can wait for a writer; O_NONBLOCK
    // covers a name that has changed in between.
    struct stat status;
    if (CountUTF16Units(inName) > kLongestFileName || stat(inName, &status) != 0 || !S_ISREG(status.st_mode))
        return std::nullopt;
    const tovikcore::FileDescriptor file(open(inName, O_RDONLY | O_CLOEXEC | O_NONBLOCK));
    const size_t size = status.st_size;
    // The extra byte makes an empty file ask for one byte rather than none, so a null pointer
    // means failure.
    auto* text = static_cast<char*>(file && size < INT32_MAX ? Allocate(ioAllocator, size + 1) : nullptr);
    // A file that yields fewer bytes than stat reported counts as unreadable.
    if (text && read(file.Get(), text, size) == status.st_size)
        return std::string_view(text, size);
    Release(ioAllocator, text);
    return std::nullopt;
}

std::optional<std::string_view> OpenInclude(PreprocessorContext& ioContext, bool inSystem, const char* inName)
{
    Allocator& allocator = ioContext.allocator;
    // The name is used as written, so a relative one starts from the process's working directory,
    // and both forms of include act alike.
    if (!ioContext.includeOpen)
        return ReadIncludeFile(allocator, inName);

    const char* data = nullptr;
    uint32_t size = 0;
    if (!ioContext.includeOpen(inSystem, inName, ioContext.frame->source, &data, &size, allocator.malloc,
                               allocator.free, allocator.userData))
        return std::nullopt;
    return std::string_view(data, size);
}

// From after the opening bracket. Any bytes may stand between the two.
std::optional<std::string_view> ReadBracketedName(Lexer& ioLexer)
{
    // Works on the raw text, because as tokens the "//" in <a//b.h> would begin a comment.
    const std::string_view name = ioLexer.rest.substr(0, ioLexer.rest.find_first_of(">\r\n"));
    ioLexer.rest.remove_prefix(name.size());
    if (!ioLexer.rest.starts_with('>'))
        return std::nullopt;
    ioLexer.rest.remove_prefix(1);
    return name;
}

} // namespace

void HandleInclude(PreprocessorContext& ioContext)
{
    Lexer& lexer = ioContext.frame->lexer;
    const Token token = ReadToken(lexer);
    const bool system = token.kind == '<';
    std::optional<std::string_view> written;
    if (system)
        written = ReadBracketedName(lexer);
    else if (token.kind == kTokenString)
        written = Unquote(token);
    // AtLineEnd pushes the line end back, so the including file resumes with it once the new frame
    // is closed.
    if (!Require(ioContext, written && AtLineEnd(lexer), "Invalid #include directive"))
        return;

    // The written name is a view into the source without a terminating null, which stat and the
    // callback need.
    const char* name = CacheString(*ioContext.fileNames, *written);
    const std::optional<std::string_view> text = name ? OpenInclude(ioContext, system, name) : std::nullopt;
    if (!Require(ioContext, text.has_value(), "Include callback failed"))
        return;
    // The frame is opened whatever this answers, since it takes over the text together with the
    // function that closes it.
    CountExpandedBytes(ioContext, text->size());
    OpenFileFrame(ioContext, name, *text, ioContext.includeClose);
}

} // namespace NuvexaIF::shader::preprocessor
