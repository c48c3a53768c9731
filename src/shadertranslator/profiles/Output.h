#pragma once

#include "shadertranslator/bytecode/TranslatorContext.h"

// Writing lines. Nothing is written once the token in hand has failed.
namespace NuvexaIF::shader {

void WriteText(TranslatorContext& ioContext, Section inSection, int inIndentation, const Text& inText);

// Makes the section current, not indented, until the matching pop. Pushes nest at most two deep.
void PushOutputSection(TranslatorContext& ioContext, Section inSection);
// Back to the section and indentation of before the last push.
void PopOutputSection(TranslatorContext& ioContext);

// Into the current section, at the current indentation.
void WriteLine(TranslatorContext& ioContext, const char* inFormat, const auto&... inArguments)
{
    WriteText(ioContext, ioContext.section, ioContext.indentation, Format(inFormat, inArguments...));
}

// Into another section, not indented.
void WriteLineTo(TranslatorContext& ioContext, Section inSection, const char* inFormat, const auto&... inArguments)
{
    PushOutputSection(ioContext, inSection);
    WriteLine(ioContext, inFormat, inArguments...);
    PopOutputSection(ioContext);
}

inline void WriteLinesTo(TranslatorContext& ioContext, Section inSection, std::span<const char* const> inLines)
{
    for (const char* line : inLines)
        WriteLineTo(ioContext, inSection, "%s", line);
}

void Declare(TranslatorContext& ioContext, const char* inFormat, const auto&... inArguments)
{
    WriteLineTo(ioContext, Section::kDeclarations, inFormat, inArguments...);
}

} // namespace NuvexaIF::shader
