#pragma once

#include "shadertranslator/preprocessor/PreprocessorContext.h"
#include "shadertranslator/support/Pool.h"

namespace NuvexaIF::shader::preprocessor {

enum class MacroKind { kObject, kFunction, kFileName, kLineNumber };

struct MacroParameter {
    std::string_view name;
    size_t position;

    auto operator<=>(const MacroParameter&) const = default;
};

struct Macro {
    std::string_view name; // Zero-terminated.
    MacroKind kind;
    std::string_view replacement;
    std::span<const MacroParameter> parameters; // Ordered by name.
    Pool memory;                                // Holds the above, and the record itself.
};

// With __FILE__ and __LINE__ in it.
HashTable* CreateMacroTable(Allocator& ioAllocator);

// Null when the name is no macro.
const Macro* FindMacro(const PreprocessorContext& inContext, std::string_view inName);

// Each reads the rest of its directive.
void HandleDefine(PreprocessorContext& ioContext);
void HandleUndef(PreprocessorContext& ioContext);

// The one name that an #undef, #ifdef or #ifndef line holds. None after an error.
std::optional<std::string_view> ReadOnlyMacroName(PreprocessorContext& ioContext, int32_t inDirective);

} // namespace NuvexaIF::shader::preprocessor
