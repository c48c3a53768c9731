#include "platform/d3d11/gl/Query.h"

#include <algorithm>

namespace d3d11 {
namespace {

constexpr uint64_t kTimestampsPerSecond = 1'000'000'000;

std::vector<GLenum> GetTargets(QueryType inType)
{
    switch (inType) {
    case QueryType::kOcclusion:
        return {GL_SAMPLES_PASSED};
    case QueryType::kOcclusionPredicate:
        return {GL_ANY_SAMPLES_PASSED};
    case QueryType::kPipelineStatistics:
        return {GL_VERTICES_SUBMITTED_ARB,
                GL_PRIMITIVES_SUBMITTED_ARB,
                GL_VERTEX_SHADER_INVOCATIONS_ARB,
                GL_GEOMETRY_SHADER_INVOCATIONS,
                GL_GEOMETRY_SHADER_PRIMITIVES_EMITTED_ARB,
                GL_CLIPPING_INPUT_PRIMITIVES_ARB,
                GL_CLIPPING_OUTPUT_PRIMITIVES_ARB,
                GL_FRAGMENT_SHADER_INVOCATIONS_ARB,
                GL_TESS_CONTROL_SHADER_PATCHES_ARB,
                GL_TESS_EVALUATION_SHADER_INVOCATIONS_ARB,
                GL_COMPUTE_SHADER_INVOCATIONS_ARB};
    default:
        return {GL_TIMESTAMP};
    }
}

} // namespace

ComPtr<Query> Query::Create(const SharedContext& inContext, QueryType inType)
{
    ComPtr<Query> query(new Query(inType));
    inContext->MakeCurrent();
    for (const GLenum target : GetTargets(inType)) {
        GLint bits = 0;
        if (!DriverAccepts([&] { glGetQueryiv(target, GL_QUERY_COUNTER_BITS, &bits); }))
            return nullptr;
        // Not glCreateQueries, which some drivers refuse for the pipeline statistics.
        query->mCounters.push_back({target, GLName::Create<glGenQueries, glDeleteQueries>(inContext)});
    }
    return query;
}

void Query::Begin()
{
    if (IsTimestamp() || mPhase == Phase::kBegun)
        return;
    mCounters.front().name.MakeCurrent();
    // OpenGL runs one query of a kind at a time.
    const auto isTaken = [](const Counter& inCounter) {
        GLint running = 0;
        glGetQueryiv(inCounter.target, GL_CURRENT_QUERY, &running);
        return running != 0;
    };
    const auto beginAll = [this] {
        for (const Counter& counter : mCounters)
            glBeginQuery(counter.target, counter.name);
    };
    mPhase = std::ranges::none_of(mCounters, isTaken) && DriverAccepts(beginAll) ? Phase::kBegun : Phase::kNew;
}

void Query::End()
{
    if (!IsTimestamp() && mPhase != Phase::kBegun)
        return;
    mCounters.front().name.MakeCurrent();
    for (const Counter& counter : mCounters) {
        if (IsTimestamp())
            glQueryCounter(counter.name, GL_TIMESTAMP);
        else
            glEndQuery(counter.target);
    }
    mPhase = Phase::kEnded;
}

QueryStatus Query::GetData(std::span<std::byte> outData, bool inFlush)
{
    if (mPhase != Phase::kEnded)
        return QueryStatus::kFailed;
    mCounters.front().name.MakeCurrent();
    if (inFlush)
        glFlush();
    for (const Counter& counter : mCounters) {
        GLuint available = GL_FALSE;
        glGetQueryObjectuiv(counter.name, GL_QUERY_RESULT_AVAILABLE, &available);
        if (!available)
            return QueryStatus::kPending;
    }

    // A 32-bit answer is the low half of its little-endian word.
    const std::vector<uint64_t> result = ReadResult();
    const auto bytes = std::as_bytes(std::span(result));
    std::copy_n(bytes.begin(), std::min(bytes.size(), outData.size()), outData.begin());
    return QueryStatus::kReady;
}

std::vector<uint64_t> Query::ReadResult() const
{
    if (mType == QueryType::kEvent)
        return {true};
    if (mType == QueryType::kTimestampDisjoint)
        return {kTimestampsPerSecond, false};

    std::vector<uint64_t> values;
    for (const Counter& counter : mCounters)
        glGetQueryObjectui64v(counter.name, GL_QUERY_RESULT, &values.emplace_back());
    return values;
}

} // namespace d3d11
