#pragma once

#include "analysis/ErbBands.h"
#include "analysis/FFTTransform.h"

#include <cstdint>
#include <mutex>
#include <string>

namespace NuvexaIF {

// Finds the moments in a piece of music at which a cut sounds natural. Configure it, reserve the frames, analyse each
// frame of the mono signal in any order, then ask for the points as often as needed.
class TransitionPointAnalyzer {
public:
    explicit TransitionPointAnalyzer(std::string inSourceName = {}) : mSourceName(std::move(inSourceName)) {}

    // Drops all frames. False, with nothing to analyse, for a rate too low to hold music.
    bool Configure(int inSampleRate);
    void ReserveFrames(int64_t inTotalSamples);

    // The samples from the start of one frame to the start of the next.
    int GetHopSamples() const { return mFrameSamples; }
    // The samples that must follow the last hop of a chunk, so that its last frame is whole.
    int GetLookAheadSamples() const;

    // Reads a hop and at most the look-ahead. Several threads may analyse different frames at once. A frame past the
    // reserved ones is dropped.
    void AnalyzeFrame(uint32_t inFrameIndex, const float* inSamples);

    // The points are in seconds. False, with no points, for an unknown speed preset or a clip without a beat.
    bool FindTransitionPoints(std::string_view inSpeed, std::vector<float>& outPoints,
                              std::vector<float>& outScores) const;

    // The source's name without its folder and its extension.
    std::string SourceBaseName() const;

private:
    std::unique_ptr<FFTTransform> BorrowTransform();
    void ReturnTransform(std::unique_ptr<FFTTransform> inTransform);

    std::string mSourceName;
    int mSampleRate = 0;
    int mFrameSamples = 0;
    int mFFTSize = 2048;
    int mLookAheadSamples = 8192; // The transform size of the rate before.
    std::vector<float> mWindow;
    ErbBands mBands;

    // One row per frame, empty until the frame has been analysed.
    std::vector<Curve> mBandFrames;
    std::vector<std::vector<float>> mSampleFrames;

    // As many transforms are planned as there are threads analysing at once.
    std::mutex mTransformsMutex;
    std::vector<std::unique_ptr<FFTTransform>> mIdleTransforms;
};

} // namespace NuvexaIF
