// How the cost of opening a sequence document grows with its length.
#include "bench/support/Report.h"
#include "libs/core/Text.h"
#include "tests/support/Descriptors.h"
#include "tests/support/Engine.h"
#include "tests/support/SampleDocuments.h"

using namespace nuvexatest;

namespace {

// The distance between starts. The third segment begins at 10 s and, lasting 3.5 s, ends 1.5 s
// before the fourth.
constexpr int kSegmentSeconds = 5;
// Odd, so that the median is one of the measured runs.
constexpr int kRuns = 5;

struct Measurement {
    double milliseconds;
    double descriptors;
};

// Every segment moves in, and shows a video with an animation.
std::string MakeDocument(int inSegments)
{
    // The layer tree is written once and shared by identifier, so a longer document adds segments
    // but no further layers or assets.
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
    std::vector<double> times, descriptors;
    for (int run = 0; run < kRuns; ++run) {
        ScopedEngine engine;
        Listener host;
        // Counted once the engine is running, so its own descriptors stay out of the difference.
        const double descriptorsBefore = CountOpenDescriptors();

        NXHandle sequence = nullptr;
        // The clock stops at the success notice and not at the return of NXOpenClip, so work done
        // in between is included.
        times.push_back(Milliseconds([&] {
            sequence = NXOpenClip(inDocument.u16string().c_str(), Listener::Callback, &host);
            host.Await(kNXSuccess);
        }));

        // A host hears nothing of the media behind a document, so give every file that will open the time to.
        std::this_thread::sleep_for(std::chrono::milliseconds(200));
        descriptors.push_back(CountOpenDescriptors() - descriptorsBefore);
        NXCloseClip(sequence);
    }
    return {Median(times), Median(descriptors)};
}

} // namespace

int main()
{
    const SampleFolder folder;
    const Measurement small = Measure(folder.Write("small.json", MakeDocument(1'000)));
    const Measurement large = Measure(folder.Write("large.json", MakeDocument(16'000)));

    Report report;
    report.AtMost("Open a document of 1,000 segments", {small.milliseconds, " ms"}, 1000);
    // Milliseconds for 1,000 segments equal microseconds for one. If the large document takes 800
    // ms, 800 / 16 is 50 µs a segment; against 40 ms for the small one the ratio is 1.25.
    // Quadratic growth would give about 16 and break the limit of 2.
    report.AtMost("Open 16,000 segments, against 1,000: time per segment",
                  Ratio(large.milliseconds / 16, small.milliseconds, " µs"), 2);
    // All segments show the same asset, so the number of open files may not grow at all.
    report.AtMost("Open 16,000 segments, against 1,000: open descriptors",
                  Ratio(large.descriptors, small.descriptors, ""), 1);
    return report.GetExitCode();
}
