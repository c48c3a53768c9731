#include "shadertranslator/profiles/Output.h"

namespace NuvexaIF::shader {

void WriteText(TranslatorContext& ioContext, Section inSection, int inIndentation, const Text& inText)
{
    if (HasFailed(ioContext))
        return;
    ShaderBuffer& buffer = *ioContext.sections[static_cast<size_t>(inSection)];
    for (int level = 0; level < inIndentation; ++level)
        AppendBuffer(buffer, "\t");
    AppendBuffer(buffer, inText.characters);
    AppendBuffer(buffer, "\r\n");
}

} // namespace NuvexaIF::shader
