/*
 * Writes layers, their properties and whole transactions to the trace as indented text. Each
 * public function first asks IsDumpEnabled and returns before it builds a string. DumpLayer walks
 * a tree, DumpLayerTransaction walks the updates of one frame, and both print the floats and flags
 * through DumpLayerProperties.
 */
#include "model/layer/LayerDump.h"

#include "libs/core/Trace.h"
#include "model/layer/NXLayer.h"
#include "model/layer/NXLayerPropertyUpdate.h"
#include "model/layer/NXLayerTransaction.h"

namespace NuvexaIF {

namespace {

constexpr char kCategory[] = "NXLayer";
constexpr int kLevel = 6;

bool IsDumpEnabled()
{
    // One site serves all the dumps, since they share a category and level. Being constinit, it
    // needs no initialisation at run time.
    static constinit tovikcore::TraceSite sSite;
    return sSite.IsEnabled(kCategory, kLevel);
}

void DumpLine(const auto&... inParts)
{
    tovikcore::Trace(kLevel, kCategory, tovikcore::Concat(inParts...));
}

} // namespace

void DumpLayerProperties(const NXLayerProperties& inProperties, const std::string& inIndent)
{
    if (!IsDumpEnabled())
        return;
    static constexpr std::pair<const char*, NXLayerPropertyId> kFloats[] = {
        {"kNXCenterX: ", kNXCenterX}, {"kNXCenterY: ", kNXCenterY}, {"kNXWidth:   ", kNXWidth},
        {"kNXHeight:  ", kNXHeight},  {"kNXRed: ", kNXRed},         {"kNXGreen: ", kNXGreen},
        {"kNXBlue: ", kNXBlue},       {"kNXAlpha: ", kNXAlpha},     {"kNXZPosition: ", kNXZPosition},
    };
    DumpLine(inIndent, "kNXOpacity: ", inProperties.mValues[kNXOpacity]);
    DumpLine(inIndent, "Hidden:     ", inProperties.mHidden);
    for (const auto& [label, property] : kFloats)
        DumpLine(inIndent, label, inProperties.mValues[property]);
    DumpLine(inIndent, "mMaskToBounds: ", inProperties.mMaskToBounds);
    DumpLine(inIndent, "mHeadsUpDisplay: ", inProperties.mHeadsUpDisplay);
    DumpLine(inIndent, "mBinaryData: ", inProperties.mBinaryData);
}

void DumpLayerPropertyUpdate(const NXLayerPropertyUpdate& inUpdate)
{
    if (!IsDumpEnabled())
        return;
    DumpLine("----LayerPropertyUpdate ----<", inUpdate.mLayerProperties.mLayerName, ">");
    DumpLayerProperties(inUpdate.mLayerProperties, " ");
}

void DumpLayer(const NXLayer& inLayer, bool inForce, int inDepth)
{
    if (!IsDumpEnabled())
        return;
    if (inForce || inLayer.mLayerProperties.mDumpLayer) {
        // The indent is one space per level. A negative depth has to be clamped, because as a
        // string length it would become a huge unsigned number.
        const std::string indent(std::max(inDepth, 0), ' ');
        DumpLine(indent, "-ID-:  <", inDepth, "> <", inLayer.mName, ">   ", &inLayer);
        DumpLayerProperties(inLayer.mLayerProperties, indent);
        DumpLine(indent, "StillFrameRef: ", inLayer.mStillFrameRef);
        for (const auto& sublayer : inLayer.mSublayers)
            DumpLine(indent, "-child-:  <", sublayer->mName, ">   ", sublayer);
    }
    // Goes on below a layer that was not printed itself, so a marked layer is found however deep
    // it lies.
    for (const auto& sublayer : inLayer.mSublayers)
        DumpLayer(*sublayer, inForce, inDepth + 1);
}

void DumpLayerTransaction(const NXLayerTransaction& inTransaction)
{
    if (!IsDumpEnabled())
        return;
    DumpLine("----- NXLayerTransaction ----- <", inTransaction.mFrameNumber, ">");
    // The updates come in the order of their names, not in drawing order. An entry may hold a null
    // update, which is skipped.
    for (const auto& [name, update] : inTransaction.mUpdates) {
        if (update)
            DumpLayerPropertyUpdate(*update);
    }
}

} // namespace NuvexaIF
