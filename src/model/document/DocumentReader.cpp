/*
 * Builds a sequence from a JSON document. ReadDocument parses the text and runs a DocumentReader,
 * whose steps pass their results on through one DocumentContext: variables and layer trees first,
 * then the look, the audio section's transition points, the segments and the audio layers. The
 * root layer and the cache window come last because they need the finished layers and the total
 * length. Exceptions from any step end in ReadDocument, which traces them and answers false.
 */
#include "model/document/DocumentReader.h"

#include "libs/core/SaturatingCast.h"
#include "libs/core/Trace.h"
#include "model/clip/StillImageLoader.h"
#include "model/document/DocumentPath.h"
#include "model/document/LayerReader.h"
#include "model/document/LayerTreeDefinition.h"
#include "model/document/SegmentReader.h"
#include "model/layer/LayerDump.h"
#include "model/layer/NXLayer.h"
#include "model/sequence/NXClipMediaCache.h"
#include "model/sequence/NXSequence.h"
#include "model/sequence/NXTrack.h"
#include "model/sequence/TrackDump.h"

#include <boost/property_tree/json_parser/error.hpp>

namespace NuvexaIF {

namespace {

constexpr std::int32_t kDefaultWidth = 1080;
constexpr std::int32_t kDefaultHeight = 720;
constexpr float kDefaultZoomRate = 0.05f;
// Stands for a missing hint, so a document that writes -1 says the same as one that leaves it out.
constexpr double kNoHint = -1;
constexpr char kAudioSection[] = "section.audio";

// Used for one Read. It holds the document and the sequence by reference, so both must outlive it.
class DocumentReader {
public:
    DocumentReader(NXSequence& ioSequence, const DocumentTree& inDocument, const tovikcore::File& inFile)
        : mSequence(ioSequence), mRootLayer(*ioSequence.GetRootLayer()),
          mDocument(inDocument), mContext{ioSequence, inFile}, mSegments(mContext)
    {}

    void Read()
    {
        // Comes first because layers may name these variables in place of numbers.
        SetVariables();
        // Must precede the look-up of the audio section, which may name a tree of this map by its
        // identifier.
        ReadLayerTreeMap();
        const tovikcore::Guid lookId = ReadLook();
        const std::optional<LayerTree> audio = LoadAudioSection();

        // A document without a section is itself a layer tree, read over a single grid step of
        // 1/30 second.
        if (!FindMember(mDocument, "section"))
            ReadLayer(mContext, "SimpleLayerTree", mDocument, {mContext.file, 0, 1.0 / kDocumentTimescale}, mRootLayer);
        mSegments.ReadSegments(GetMember(mDocument, "section.segments"));
        // Audio spans the length of all segments, which is known from here on.
        if (audio)
            ReadAudioLayers(*audio);

        FinishRootLayer(lookId);
        TOVIK_TRACE("NXSequence", 6, "---Final Tree---");
        DumpLayer(mRootLayer, true);
        DumpTracks(mSequence);
        TOVIK_TRACE("NXSequence", 6, "----------------");
        OpenCacheWindow();
    }

private:
    std::int32_t GetSize(const char* inMember, std::int32_t inDefault) const
    {
        // Read as a double and then saturated, so a size beyond the integer range is held at the
        // limit.
        return tovikcore::SaturatingCast<std::int32_t>(GetValue<double>(mDocument, inMember, inDefault));
    }

    void SetVariables()
    {
        // Without bounds the variables are based on 1080 x 720, even if FinishRootLayer later
        // takes another size from the layers.
        mContext.width = GetSize("bounds.width", kDefaultWidth);
        mContext.height = GetSize("bounds.height", kDefaultHeight);
        mContext.zoomRate = GetValue(mDocument, "zoomRate", kDefaultZoomRate);

        const auto width = static_cast<float>(mContext.width);
        const auto height = static_cast<float>(mContext.height);
        const float zoom = mContext.zoomRate + 1;
        // With the default size and zoom rate, $zoomWidth is 1.05 * 1080 = 1134 and $centerX is
        // 540.
        mContext.variables = {
            {"$width", width},   {"$zoomWidth", zoom * width},   {"$centerX", width * 0.5f},
            {"$height", height}, {"$zoomHeight", zoom * height}, {"$centerY", height * 0.5f},
        };
    }

    void ReadLayerTreeMap()
    {
        // The first spelling wins when a document has both.
        const DocumentTree* members = FindMember(mDocument, "layertree_map");
        if (!members)
            members = FindMember(mDocument, "layerTreeMap");
        if (members)
            mSequence.SetLayerTreeDefinition(std::make_shared<LayerTreeDefinition>(*members));
    }

    // Loads a look that is given by path. One given by identifier is returned, for the cache to ask the host for.
    tovikcore::Guid ReadLook()
    {
        const std::string& look = GetText(mDocument, "section.look");
        const tovikcore::Guid lookId(look);
        // An image that cannot be loaded is passed over, and the document is still read.
        if (!look.empty() && lookId.IsNil()) {
            if (const auto image = LoadStillImage(ResolvePath(look, mContext.file), RowOrder::kTopDown))
                mSequence.OnLookLoaded(*image, LookImage::kDecodedFile);
        }
        return lookId;
    }

    // The audio section itself or the tree that it refers to. Its transition points are needed before the segments.
    std::optional<LayerTree> LoadAudioSection()
    {
        const DocumentTree* section = FindMember(mDocument, kAudioSection);
        if (!section)
            return std::nullopt;

        // A section with text of its own is a reference; one without text holds its layers inline.
        LayerTree audio =
            section->data().empty() ? LayerTree{*section, mContext.file} : mContext.LoadLayerTree(section->data());
        for (const auto& [name, point] : GetMember(audio.root, "transitionPoints")) {
            const std::optional<double> seconds = ConvertNode<double>(point);
            // A bad point fails the whole document, since the exception is caught in ReadDocument.
            if (!seconds)
                throw std::invalid_argument("transition point \"" + point.data() + "\" is not a number");
            mContext.transitionPoints.push_back(*seconds);
        }
        return audio;
    }

    void ReadAudioLayers(const LayerTree& inAudio)
    {
        const LayerScope scope{inAudio.file, 0, mSegments.GetLength(), mSegments.HasTransitions()};
        const bool isReference = !GetText(mDocument, kAudioSection).empty();
        // A referenced tree, or one with "contents", is a single layer. Otherwise each child is a
        // layer of its own, and all of them share the scope.
        if (isReference || FindMember(inAudio.root, "contents")) {
            ReadLayer(mContext, kAudioSection, inAudio.root, scope, mRootLayer);
            return;
        }
        for (const auto& [name, layer] : inAudio.root)
            ReadLayer(mContext, kAudioSection, layer, scope, mRootLayer);
    }

    // Settles the picture size, which defaults to that of the largest top-level layers, and adds the root's entry.
    void FinishRootLayer(const tovikcore::Guid& inLookId)
    {
        const bool headsUp = GetValue(mDocument, "headsUpDisplay", false);
        float widest = 0;
        float tallest = 0;
        for (const auto& layer : mRootLayer.mSublayers) {
            NXLayerProperties& properties = layer->mLayerProperties;
            // The document's flag is added to the layer's own, so false in the document does not
            // clear a layer that sets it.
            properties.mHeadsUpDisplay |= headsUp;
            widest = std::max(widest, properties.mValues[kNXWidth]);
            tallest = std::max(tallest, properties.mValues[kNXHeight]);
        }
        // Width and height are settled separately: without bounds, layers of 640 x 480 and 320 x
        // 720 make a picture of 640 x 720.
        const std::int32_t width = GetSize("bounds.width", tovikcore::SaturatingCast<std::int32_t>(widest));
        const std::int32_t height = GetSize("bounds.height", tovikcore::SaturatingCast<std::int32_t>(tallest));
        const Time64 length = TruncateToGrid(mSegments.GetLength());

        // Has to come before the root layer's size is read back for the moves and for the defaults
        // of the root's entry.
        mSequence.SetDocumentFormat(width, height, length);
        mSegments.ScaleMoves(mSequence.GetRootLayerWidth(), mSequence.GetRootLayerHeight());
        mRootLayer.mLayerProperties.mValues[kNXAlpha] = 1;
        mRootLayer.SortSublayers();

        NXLayerProperties properties;
        properties.mLayerName = kRootLayerName;
        properties.SetDefaultsForSize(mSequence.GetRootLayerWidth(), mSequence.GetRootLayerHeight());
        // Starts at zero and lasts as long as the segments, cut down to a whole grid step.
        const ClipPlacement placement{TruncateToGrid(0), TruncateToGrid(0), length};
        // The entry carries the look's identifier, which is nil when the look came from a path or
        // there is none. The sequence's own identifier goes with it as the owner.
        mSequence.NewTrack(kRootLayerName)
            ->AddLayerEntryWithMedia(placement, {inLookId, mSequence.GetObjectId()}, properties, false);
    }

    void OpenCacheWindow()
    {
        const double before = GetValue(mDocument, "cacheWindowMinusHint", kNoHint);
        const double after = GetValue(mDocument, "cacheWindowPlusHint", kNoHint);
        // One hint without the other is ignored, and the cache keeps the spans it has.
        if (before != kNoHint && after != kNoHint)
            mSequence.GetMediaCache()->SetCacheWindowSpans(before, after);

        // The length in ticks is computed as a double and saturated, so a very long document
        // cannot overflow it.
        const double loopEnd = mSegments.GetLength() * tovikmediatypes::kTicksPerSecond;
        mSequence.OpenFirstCacheWindow(GetValue(mDocument, "initialStartTimeHint", 0.0),
                                       tovikcore::SaturatingCast<tovikmediatypes::Ticks>(loopEnd));
    }

    NXSequence& mSequence;
    NXRootLayer& mRootLayer;
    const DocumentTree& mDocument;
    // Must stay declared before mSegments, which is constructed from it.
    DocumentContext mContext;
    SegmentReader mSegments;
};

void ReportParseError(const std::string& inFileName, unsigned long inLine, const std::string& inMessage)
{
    TOVIK_TRACE("NXSequence", 5, "Error parsing:  :", inFileName, " on line: ", inLine, "  :", inMessage);
}

} // namespace

std::optional<std::string> ReadDocumentFile(const tovikcore::File& inFile)
{
    std::optional<std::string> text = inFile.ReadContents();
    if (!text)
        TOVIK_TRACE("NXSequence", 5, "Error opening file: ", inFile);
    return text;
}

// Parse errors reach the caller here, unlike in ReadDocument.
std::shared_ptr<const LayerTreeDefinition> ReadLayerTreeDefinition(std::string_view inText)
{
    return std::make_shared<LayerTreeDefinition>(ParseDocument(inText));
}

// Reading changes the sequence step by step and nothing is rolled back, so after false it may hold
// part of the document.
bool ReadDocument(NXSequence& ioSequence, std::string_view inText, const tovikcore::File& inFile)
{
    try {
        const DocumentTree document = ParseDocument(inText);
        DocumentReader(ioSequence, document, inFile).Read();
        return true;
    } catch (const boost::property_tree::json_parser::json_parser_error& error) {
        ReportParseError(error.filename(), error.line(), error.message());
    } catch (const std::exception& error) {
        ReportParseError(inFile.UTF8Path(), 0, error.what());
    }
    return false;
}

} // namespace NuvexaIF
