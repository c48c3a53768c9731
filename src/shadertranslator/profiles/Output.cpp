/*
 * Appends lines to the section buffers from which the shader text is made. A section and an
 * indentation are current at any time; a push saves both on a small stack in the context and a pop
 * restores them, so a line can go to another section in the middle of the body. Each push needs
 * its pop.
 */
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

void PushOutputSection(TranslatorContext& ioContext, Section inSection)
{
    if (!Require(ioContext, ioContext.outputDepth < TranslatorContext::kSavedOutputCount,
                 "BUG: output sections pushed too deeply"))
        return;
    // The indentation is saved too, since the new section starts again at the left margin.
    ioContext.savedOutputs[ioContext.outputDepth++] = {ioContext.section, ioContext.indentation};
    ioContext.section = inSection;
    ioContext.indentation = 0;
}

void PopOutputSection(TranslatorContext& ioContext)
{
    if (!Require(ioContext, ioContext.outputDepth > 0, "BUG: output section popped without a push"))
        return;
    const SavedOutput& saved = ioContext.savedOutputs[--ioContext.outputDepth];
    ioContext.section = saved.section;
    ioContext.indentation = saved.indentation;
}

} // namespace NuvexaIF::shader
