/*
 * Builds the sequence's layer nodes from a document's layer objects and, where a layer has
 * something to show or animate, its track. ReadLayer reads the properties, creates the node under
 * its parent, passes contents and timing to JsonParseAnimations, and then calls itself for the
 * sublayers. The context carries the sequence and a running sublayer counter through the whole
 * recursion, while the scope carries the enclosing time range down.
 */
#include "model/document/LayerReader.h"

#include "model/clip/StillImageLoader.h"
#include "model/document/DocumentPath.h"
#include "model/document/LayerAnimations.h"
#include "model/layer/NXLayer.h"
#include "model/sequence/NXSequence.h"

#include <atomic>

namespace NuvexaIF {

namespace {

struct FloatMember {
    const char* path;
    std::size_t property;
};

// The affine members go to the elements of a 4 x 4 matrix stored column after column, so the
// translation lands in 12 and 13.
constexpr FloatMember kNumberMembers[] = {
    {"opacity", kNXOpacity},
    {"angle", kNXAngle},
    {"zPosition", kNXZPosition},
    {"backgroundColor.r", kNXRed},
    {"backgroundColor.g", kNXGreen},
    {"backgroundColor.b", kNXBlue},
    {"backgroundColor.a", kNXAlpha},
    {"affineTransform.a", kNXTransform + 0},
    {"affineTransform.b", kNXTransform + 1},
    {"affineTransform.c", kNXTransform + 4},
    {"affineTransform.d", kNXTransform + 5},
    {"affineTransform.tx", kNXTransform + 12},
    {"affineTransform.ty", kNXTransform + 13},
};

// These go through the context, since the document may give a variable in place of a number.
constexpr FloatMember kNumberOrVariableMembers[] = {
    {"bounds.width", kNXWidth},
    {"bounds.height", kNXHeight},
    {"position.x", kNXCenterX},
    {"position.y", kNXCenterY},
};

// The counter is shared by the whole process and atomic, so names differ even between sequences
// read on different threads. Prefix "3" may give "3-layerTree-17".
std::string MakeLayerName(const std::string& inPrefix)
{
    static std::atomic<std::uint64_t> sLayerCounter = 0;
    return inPrefix + "-layerTree-" + std::to_string(sLayerCounter++);
}

NXLayerProperties ReadProperties(const DocumentContext& inContext, const DocumentTree& inLayer)
{
    NXLayerProperties properties;
    // Must come before the reads below, which use the current value as the default for a missing
    // or unconvertible member.
    properties.SetDefaults();
    properties.mHeadsUpDisplay = GetValue(inLayer, "headsUpDisplay", false);
    properties.mDumpLayer = GetValue(inLayer, "dumpLayer", false);
    properties.mHidden = GetValue(inLayer, "hidden", false);
    properties.mContentsGravityFill = GetValue(inLayer, "contentsGravityFill", false);
    properties.mMaskToBounds = GetValue(inLayer, "masksToBounds", false);

    auto& values = properties.mValues;
    for (const auto& [path, property] : kNumberMembers)
        values[property] = GetValue(inLayer, path, values[property]);
    for (const auto& [path, property] : kNumberOrVariableMembers)
        values[property] = inContext.GetNumberOrVariable(inLayer, path, values[property]);

    // Read after "affineTransform", so its members win where both set an element; members it lacks
    // keep what is there.
    if (const DocumentTree* transform = FindMember(inLayer, "transform")) {
        for (std::size_t element = 0; element < kIdentityTransform.size(); ++element) {
            // The first digit is the row and the second the column: element 12 is m14.
            const std::string member = "m" + std::to_string(element % 4 + 1) + std::to_string(element / 4 + 1);
            values[kNXTransform + element] = GetValue(*transform, member, values[kNXTransform + element]);
        }
    }
    return properties;
}

// Nothing when the contents are of no known type.
std::optional<LayerContents> ReadContents(const DocumentContext& inContext, const DocumentTree& inContents)
{
    const std::string type = inContext.LookUpName(GetText(inContents, "type"));
    const std::string asset = inContext.LookUpName(GetText(inContents, "asset"));
    const double timeOffset = GetValue(inContents, "timeOffset", 0.0);
    // A photo takes neither the time offset nor the look from the document.
    if (type == "photo")
        return LayerContents{ClipEntryKind::kPhoto, asset};
    if (type == "video")
        return LayerContents{ClipEntryKind::kVideo, asset, timeOffset, tovikcore::Guid(GetText(inContents, "look"))};
    if (type == "audio")
        return LayerContents{ClipEntryKind::kAudio, asset, timeOffset};
    return std::nullopt;
}

void LoadLook(NXSequence& ioSequence, const tovikcore::File& inImageFile, NXLayer& ioLayer)
{
    // An image that does not load leaves the layer without this look, and reading goes on.
    if (const auto image = LoadStillImage(inImageFile, RowOrder::kTopDown))
        ioSequence.OnLayerLookLoaded(*image, ioLayer, LookImage::kDecodedFile);
}

} // namespace

void ReadLayer(DocumentContext& ioContext, const std::string& inPrefix, const DocumentTree& inLayer,
               const LayerScope& inScope, NXLayer& ioParent)
{
    NXLayerProperties properties = ReadProperties(ioContext, inLayer);
    // The name must be set before the node and the track are made, as both are given these
    // properties.
    properties.mLayerName = MakeLayerName(inPrefix);
    const auto layer = ioContext.sequence.NewLayer(properties, ioParent);

    if (const DocumentTree* node = FindMember(inLayer, "contents")) {
        // Contents of an unknown type give no track, even if the layer has animations, because the
        // branch for animations belongs to the outer test. The node and its sublayers are still
        // made.
        if (const std::optional<LayerContents> contents = ReadContents(ioContext, *node)) {
            const std::string& look = GetText(*node, "look");
            // A look that is no identifier is taken as an image path. One that is an identifier
            // travels in the contents instead.
            if (contents->kind == ClipEntryKind::kVideo && !look.empty() && contents->lookId.IsNil())
                LoadLook(ioContext.sequence, ResolvePath(look, inScope.file), *layer);
            JsonParseAnimations(ioContext, inLayer, inScope, *contents, properties);
        }
    } else if (FindMember(inLayer, "animations")) {
        JsonParseAnimations(ioContext, inLayer, inScope, {}, properties);
    }

    // Leaves fadeOutAudio false, so sublayers do not inherit the closing fade. The offset is
    // passed on unchanged: a sublayer's begin counts from the enclosing start, not from its
    // parent's begin.
    const LayerScope sublayerScope{inScope.file, inScope.offset, inScope.duration};
    for (const auto& [name, sublayer] : GetMember(inLayer, "sublayers"))
        ReadLayer(ioContext, std::to_string(ioContext.sublayerCounter++), sublayer, sublayerScope, *layer);
    // Sorted once all sublayers are in place; this layer's own position among its siblings is left
    // to the caller.
    layer->SortSublayers();
}

} // namespace NuvexaIF
