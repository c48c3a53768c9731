// How the cost of opening a sequence document grows with its length. Fails when 1,000 segments take a second, when
// the time per segment grows with their number, or when a longer document holds more files open.
#include "libs/core/Text.h"
#include "tests/support/Descriptors.h"
#include "tests/support/Engine.h"
#include "tests/support/SampleDocuments.h"

#include <chrono>
#include <cstdio>
#include <map>

using namespace nuvexatest;
using Clock = std::chrono::steady_clock;

namespace {

constexpr int kSegmentSeconds = 5;
// The first window covers two segments at the start and, as it wraps around, two at the end.
constexpr int kClipsInWindow = 4;
constexpr int kRuns = 5;

struct Measurement {
    double seconds = 1e9;
    long descriptors = 0;
};

// Every segment moves in, and shows a video with an animation.
std::string MakeDocument(int inSegments)
{
    std::string text = R"({"bounds": {"width": 640, "height": 360},
        "layertree_map": {"00000000-0000-4000-8000-000000000001": {
            "bounds": {"width": "$width", "height": "$height"}, "position": {"x": "$centerX", "y": "$centerY"},
            "contents": {"type": "video", "asset": "a.mov"},
            "animations": [{"keyPath": "bounds", "duration": 5, "toValue": {"width": "$zoomWidth"}}]}},
        "section": {"segments": [)";
    for (int i = 0; i < inSegments; ++i) {
        text += tovikcore::Concat(i ? "," : "", R"({"beginTime": )", i * kSegmentSeconds, R"(, "duration": 3.5,
            "layerTree": "00000000-0000-4000-8000-000000000001",
            "transition": {"type": "moveIn", "subtype": "fromLeft", "duration": 1}})");
    }
    return text + "]}}";
}

Measurement Measure(const Path& inDocument)
{
    Measurement best;
    for (int run = 0; run < kRuns; ++run) {
        ScopedEngine engine;
        Listener host;
        const auto descriptorsBefore = static_cast<long>(CountOpenDescriptors());

        const auto start = Clock::now();
        const NXHandle sequence = NXOpenClip(inDocument.u16string().c_str(), Listener::Callback, &host);
        host.Await(kNXSuccess);
        best.seconds = std::min(best.seconds, std::chrono::duration<double>(Clock::now() - start).count());

        // A host hears nothing of the media behind a document, so give every file that will open the time to.
        std::this_thread::sleep_for(std::chrono::milliseconds(200));
        best.descriptors = std::max(best.descriptors, static_cast<long>(CountOpenDescriptors()) - descriptorsBefore);
        NXCloseClip(sequence);
    }
    return best;
}

} // namespace

int main()
{
    const SampleFolder folder;
    std::map<int, Measurement> results;
    std::printf("segments   open (ms)   per segment (us)   descriptors for %d clips in the window\n", kClipsInWindow);
    for (const int segments : {250, 1000, 4000, 16000}) {
        const Measurement result = results[segments] = Measure(folder.Write("long.json", MakeDocument(segments)));
        std::printf("%8d %11.1f %18.1f %13ld\n", segments, result.seconds * 1e3, result.seconds * 1e6 / segments,
                    result.descriptors);
    }

    const bool quick = results[1000].seconds < 1;
    const bool linear = results[16000].seconds < 2 * 16 * results[1000].seconds;
    const bool frugal = results[16000].descriptors <= results[250].descriptors;
    return quick && linear && frugal ? EXIT_SUCCESS : EXIT_FAILURE;
}
