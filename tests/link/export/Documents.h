#pragma once

#include "libs/core/Text.h"
#include "tests/support/Folders.h"

#include <string>
#include <vector>

// For tests that export documents made on the spot.
namespace nuvexatest {

struct Segment {
    double begin;
    double duration;
    std::string contents;
    std::string transition = {}; // a segment's own "transition" object, if any
};

// Each segment is one layer that fills the picture.
inline std::string MakeDocument(int inWidth, int inHeight, const std::vector<Segment>& inSegments)
{
    using tovikcore::Concat;
    std::string trees, segments;
    for (size_t i = 0; i < inSegments.size(); ++i) {
        const char* comma = i ? "," : "";
        const std::string id = Concat("\"00000000-0000-4000-8000-00000000010", i, '"');
        trees += Concat(comma, id, R"(:{"bounds":{"width":"$width","height":"$height"},)",
                        R"("position":{"x":"$centerX","y":"$centerY"},"contents":{)", inSegments[i].contents, "}}");
        segments += Concat(comma, R"({"beginTime":)", inSegments[i].begin, R"(,"duration":)", inSegments[i].duration,
                           R"(,"layerTree":)", id);
        if (!inSegments[i].transition.empty())
            segments += Concat(R"(,"transition":)", inSegments[i].transition);
        segments += '}';
    }
    return tovikcore::Concat(R"({"bounds":{"width":)", inWidth, R"(,"height":)", inHeight, R"(},"layertree_map":{)",
                             trees, R"(},"section":{"segments":[)", segments, "]}}");
}

inline std::string Video(const Path& inFile, double inOffset = 0)
{
    return tovikcore::Concat(R"("type":"video","asset":")", inFile.string(), R"(","timeOffset":)", inOffset);
}

} // namespace nuvexatest
