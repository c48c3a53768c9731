// The input is a sequence document, whose media is missing.
#include "engine/NuvexaIF.h"
#include "fuzz/Fuzzer.h"
#include "model/base/SequenceThread.h"
#include "model/document/DocumentReader.h"
#include "model/sequence/LoadStatusMap.h"
#include "model/sequence/NXSequence.h"

#include <future>

namespace NuvexaIF {
namespace {

// Keeps one engine from the first input until the process exits, while each input is read into a
// sequence of its own.
class RunningEngine {
public:
    RunningEngine()
    {
        NuvexaIF::Create({}, [](const std::u16string&, double) {})->CreateMediaServer({});
    }
    ~RunningEngine()
    {
        StopSequenceThread();
        NuvexaIF::Destroy();
    }
};

void Open(std::string_view inText)
{
    const auto sequence = std::make_shared<NXSequence>();
    ReadDocument(*sequence, inText, tovikcore::File(std::string("/nonexistent/document.json")));
    std::promise<void> drained;
    // Waiting for this task lets the sequence thread get through what was posted ahead of it. The
    // task refers to a local promise, so Open must not return before it has run.
    PostToSequenceThread([&] { drained.set_value(); });
    drained.get_future().wait();
    sequence->Close();
    // This map is global, so entries left in it would carry over to the next input.
    ClearGlobalLoadStatusMap();
}

} // namespace
} // namespace NuvexaIF

int LLVMFuzzerTestOneInput(const uint8_t* inData, size_t inSize)
{
    static const NuvexaIF::RunningEngine engine;
    NuvexaIF::Open(nuvexafuzz::AsText(inData, inSize));
    return 0;
}
