#pragma once

#include "shadertranslator/preprocessor/Lexer.h"
#include "shadertranslator/support/Pool.h"

namespace NuvexaIF::shader::preprocessor {

// A text that grows inside a pool. It is cut short when memory is refused.
struct TextBuilder {
    Pool* pool;
    List<char> characters;
};

inline void AppendText(TextBuilder& ioText, std::string_view inPiece)
{
    for (const char character : inPiece)
        Append(*ioText.pool, ioText.characters, character);
}

// Whitespace and line ends become one space, but never the first character.
inline void AppendToken(TextBuilder& ioText, const Token& inToken)
{
    if (inToken.kind != kTokenWhitespace && inToken.kind != kTokenNewline)
        AppendText(ioText, inToken.text);
    else if (ioText.characters.count > 0 && ioText.characters.end()[-1] != ' ')
        AppendText(ioText, " ");
}

// Without a space at the end.
inline std::string_view TrimmedText(const TextBuilder& inText)
{
    const std::string_view text(inText.characters.begin(), inText.characters.count);
    return text.substr(0, text.find_last_not_of(' ') + 1);
}

} // namespace NuvexaIF::shader::preprocessor
