#pragma once

#include "shadertranslator/support/Allocator.h"

#include <cstdarg>
#include <span>

namespace NuvexaIF::shader {

// Errors in the order in which they were found.
struct ErrorList;

ErrorList* CreateErrorList(Allocator& ioAllocator);
// Accepts null.
void DestroyErrorList(ErrorList* inList);
size_t ErrorCount(const ErrorList& inList);

// False, with nothing added, when memory is refused. The file name may be null.
bool AddErrorV(ErrorList& ioList, const char* inFileName, int32_t inPosition, const char* inFormat,
               va_list inArguments);
bool AddErrorFormat(ErrorList& ioList, const char* inFileName, int32_t inPosition, const char* inFormat, ...);
bool AddErrorText(ErrorList& ioList, const char* inFileName, int32_t inPosition, const char* inText);

// Moves the errors into one array, which FreeErrors releases.
std::span<const ShaderError> FlattenErrors(ErrorList& ioList);
void FreeErrors(const Allocator& inAllocator, std::span<const ShaderError> inErrors);

} // namespace NuvexaIF::shader
