/*
 * Collects errors as a chain that runs from the newest back to the oldest and owns copies of their
 * texts. Adding goes through AddErrorV, which formats, copies and only then links. Errors leave
 * the chain through TakeNewest, either to be freed with the list or to be moved into an array
 * whose texts FreeErrors releases.
 */
#include "shadertranslator/support/ErrorList.h"

#include "shadertranslator/support/Text.h"

#include <utility>

namespace NuvexaIF::shader {
namespace {

struct Item {
    ShaderError error;
    Item* earlier;
};

void FreeTexts(const Allocator& inAllocator, const ShaderError& inError)
{
    Release(inAllocator, inError.message);
    Release(inAllocator, inError.fileName);
}

} // namespace

struct ErrorList {
    Allocator* allocator;
    Item* newest = nullptr;
    size_t count = 0;

    // Needs a non-empty list. The error is copied out before its item is released, and its texts
    // pass to the caller.
    ShaderError TakeNewest()
    {
        const ShaderError error = newest->error;
        Release(*allocator, std::exchange(newest, newest->earlier));
        --count;
        return error;
    }
};

ErrorList* CreateErrorList(Allocator& ioAllocator)
{
    return NewRecord<ErrorList>(ioAllocator, &ioAllocator);
}

void DestroyErrorList(ErrorList* inList)
{
    if (!inList)
        return;
    while (inList->newest)
        FreeTexts(*inList->allocator, inList->TakeNewest());
    Release(*inList->allocator, inList);
}

size_t ErrorCount(const ErrorList& inList)
{
    return inList.count;
}

bool AddErrorV(ErrorList& ioList, const char* inFileName, int32_t inPosition, const char* inFormat, va_list inArguments)
{
    Allocator& allocator = *ioList.allocator;
    const ShaderError error{AllocateFormatV(allocator, inFormat, inArguments),
                            inFileName ? CopyText(allocator, inFileName) : nullptr, inPosition};
    // A missing file name counts as a failure only if one was given. The list is not touched until
    // the item exists, so a refusal leaves it as it was.
    const bool whole = error.message && (error.fileName || !inFileName);
    Item* item = whole ? NewRecord<Item>(allocator, error, ioList.newest) : nullptr;
    if (!item) {
        FreeTexts(allocator, error);
        return false;
    }
    ioList.newest = item;
    ++ioList.count;
    return true;
}

bool AddErrorFormat(ErrorList& ioList, const char* inFileName, int32_t inPosition, const char* inFormat, ...)
{
    va_list arguments;
    va_start(arguments, inFormat);
    const bool added = AddErrorV(ioList, inFileName, inPosition, inFormat, arguments);
    va_end(arguments);
    return added;
}

bool AddErrorText(ErrorList& ioList, const char* inFileName, int32_t inPosition, const char* inText)
{
    // Going through %s keeps a percent sign in the text from being read as a conversion.
    return AddErrorFormat(ioList, inFileName, inPosition, "%s", inText);
}

std::span<const ShaderError> FlattenErrors(ErrorList& ioList)
{
    const size_t count = ioList.count;
    auto* errors =
        static_cast<ShaderError*>(count ? Allocate(*ioList.allocator, count * sizeof(ShaderError)) : nullptr);
    if (!errors)
        return {};
    // Taking yields the newest first, so the array is filled from the back: of three errors, the
    // last found lands at index 2.
    for (size_t i = count; i-- > 0;)
        errors[i] = ioList.TakeNewest();
    return {errors, count};
}

void FreeErrors(const Allocator& inAllocator, std::span<const ShaderError> inErrors)
{
    for (const ShaderError& error : inErrors)
        FreeTexts(inAllocator, error);
    Release(inAllocator, inErrors.data());
}

} // namespace NuvexaIF::shader
