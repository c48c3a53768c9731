/*
 * Turns the host's plain record into one that outlives the call: texts are copied, and source
 * handles become shared references.
 */
#include "link/export/RenderSessionParams.h"

#include "engine/Handles.h"
#include "model/base/NXBaseSequence.h"

namespace NuvexaIF {
namespace {

// A null text becomes an empty one, so later code tests only for empty; for the name and title
// that means using the source file's name.
std::u16string CopyText(const char16_t* inText)
{
    return inText ? inText : u"";
}

// A handle that yields no object gives null, which stands for a source that the export does not
// have.
std::shared_ptr<NXBaseSequence> HoldSource(const BindingHeader* inHandle)
{
    auto* source = ObjectFromHandle<NXBaseSequence>(inHandle);
    return source ? source->shared_from_this() : nullptr;
}

} // namespace

RenderSessionParams::RenderSessionParams(const NXRenderSessionParams& inParams)
    : sourceInfo(inParams.sourceInfo), useWorkArea(inParams.useWorkArea != 0), format(inParams.format),
      preset(inParams.preset), presetFile(CopyText(inParams.presetPath)), videoSource(HoldSource(inParams.videoSource)),
      audioSource(HoldSource(inParams.audioSource)), jobOptions(inParams.jobOptions), name(CopyText(inParams.name)),
      title(CopyText(inParams.title)), sourceFile(CopyText(inParams.sourcePath)),
      outputFile(CopyText(inParams.outputPath))
{}

} // namespace NuvexaIF
