#pragma once

#include "model/document/DocumentContext.h"
#include "model/layer/NXLayerProperties.h"

#include <memory>
#include <vector>

namespace NuvexaIF {

class NXLayer;
struct ClipPlacement;

// Reads a document's timeline. Each segment becomes a layer under the root, which carries its transition and holds
// its layer tree.
class SegmentReader {
public:
    explicit SegmentReader(DocumentContext& ioContext) : mContext(ioContext) {}

    void ReadSegments(const DocumentTree& inSegments);

    // Moves are read as fractions of the picture, whose size may depend on the segments. This turns them into pixels.
    void ScaleMoves(float inWidth, float inHeight);

    // The latest end of a segment, in seconds.
    double GetLength() const { return mLength; }
    bool HasTransitions() const { return mHasTransitions; }

private:
    struct Move {
        std::shared_ptr<NXLayer> layer;
        NXLayerPropertyId coordinate;
    };

    void ReadSegment(const DocumentTree& inSegment, std::size_t inIndex, bool inIsLast);
    void ReadSegmentParameters(const DocumentTree& inSegment);
    void ReadTransition(const DocumentTree& inTransition, double inSegmentDuration,
                        const std::shared_ptr<NXLayer>& ioLayer, NXLayerProperties& ioEntryProperties,
                        ClipPlacement& ioPlacement);

    DocumentContext& mContext;
    double mLength = 0;
    bool mHasTransitions = false;
    std::vector<Move> mMoves;
};

} // namespace NuvexaIF
