/*
 * Writes a document of equal segments that play one after another, each with its own copy of the
 * clip, by joining pieces of JSON text.
 */
#include "bench/support/Segments.h"

#include "libs/core/Text.h"

namespace nuvexatest {

using tovikcore::Concat;

Path WriteSegmentDocument(const TemporaryFolder& inFolder, const Path& inClip, int inCount, int inSeconds,
                          std::string_view inMore)
{
    // The text stops inside the list of segments; the closing brackets come after the loop.
    std::string text = R"({"bounds": {"width": 640, "height": 360},
        "layertree_map": {"00000000-0000-4000-8000-000000000001": {
            "bounds": {"width": "$width", "height": "$height"}, "position": {"x": "$centerX", "y": "$centerY"},
            "contents": {"type": "video", "asset": "CLIP"}}},
        "section": {"segments": [)";
    for (int i = 0; i < inCount; ++i) {
        copy(inClip, inFolder / Concat(i, ".mp4"));
        // Segment 2 of 5 s segments begins at 10. What the caller adds lands right after the
        // parameters, so unless empty it must start with its own comma.
        text += Concat(i ? "," : "", R"({"beginTime": )", i * inSeconds, R"(, "duration": )", inSeconds,
                       R"(, "layerTree": "00000000-0000-4000-8000-000000000001", "parameters": {"CLIP": ")", i,
                       R"(.mp4"})", inMore, "}");
    }
    WriteFile(inFolder / "segments.json", text + "]}}");
    return inFolder / "segments.json";
}

} // namespace nuvexatest
