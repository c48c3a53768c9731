#pragma once

#include "platform/d3d11/D3D11.h"
#include "platform/d3d11/gl/GLName.h"

#include <vector>

namespace d3d11 {

// One OpenGL query for each counter of the result. The kinds that count nothing wait for a timestamp at their end.
class Query final : public ID3D11Query {
public:
    // Null when the driver lacks a counter.
    static ComPtr<Query> Create(const SharedContext& inContext, QueryType inType);

    void Begin();
    void End();
    QueryStatus GetData(std::span<std::byte> outData, bool inFlush);

private:
    struct Counter {
        GLenum target;
        GLName name;
    };
    enum class Phase { kNew, kBegun, kEnded };

    explicit Query(QueryType inType) : mType(inType) {}

    bool IsTimestamp() const { return mCounters.front().target == GL_TIMESTAMP; }
    std::vector<uint64_t> ReadResult() const;

    const QueryType mType;
    std::vector<Counter> mCounters;
    Phase mPhase = Phase::kNew;
};

} // namespace d3d11
