/*
 * Runs an engine inside the test program and opens sequence documents on it. A short layer text is
 * wrapped into a whole document, its single quotes become double ones, and it goes to a file that
 * a sequence loads while a listener collects the notices. Tests then read tracks, entries and
 * properties straight from the model.
 */
#include "tests/sequence/ModelTest.h"

#include "engine/NuvexaIF.h"
#include "libs/core/Text.h"
#include "model/base/SequenceThread.h"

#include <cmath>
#include <future>

namespace nuvexatest {

using namespace NuvexaIF;
using Engine = class ::NuvexaIF::NuvexaIF;

std::string Json(std::string inText)
{
    std::ranges::replace(inText, '\'', '"');
    return inText;
}

std::string DocumentWithLayer(const std::string& inLayer, double inBegin, double inDuration)
{
    constexpr char kTree[] = "'00000000-0000-4000-8000-000000000001'";
    return tovikcore::Concat("{'bounds': {'width': 640, 'height': 360}, 'layertree_map': {", kTree, ": ", inLayer,
                             "}, 'section': {'segments': [{'beginTime': ", inBegin, ", 'duration': ", inDuration,
                             ", 'layerTree': ", kTree, "}]}}");
}

NXLayerProperties EvaluateAt(const ClipEntry& inEntry, double inSeconds)
{
    NXLayerProperties properties;
    // Rounds to the nearest tick, as the product of two doubles may fall just short of a whole
    // one.
    inEntry.EvaluateProperties(std::llround(inSeconds * tovikmediatypes::kTicksPerSecond), properties);
    return properties;
}

std::shared_ptr<ClipEntry> EntryOfTrack(const NXSequence& inSequence, size_t inTrack)
{
    return inSequence.GetTracks().at(inTrack)->GetEntries().begin()->second;
}

ModelTest::ModelTest()
{
    Engine::Create({Listener::Callback, &mEngineNotices}, {})->CreateMediaServer({});
    mEngineNotices.Await(kNXSuccess);
}

ModelTest::~ModelTest()
{
    // The thread stops first, so that none of its tasks runs while Destroy takes the engine apart.
    StopSequenceThread();
    Engine::Destroy();
}

std::shared_ptr<NXSequence> ModelTest::Open(const std::string& inJson, const Path& inName)
{
    const auto sequence = std::make_shared<NXSequence>(0, Listener::Callback, &mHost);
    sequence->OpenDocument(tovikcore::File(mFolder.Write(inName, Json(inJson)).string()));

    std::vector<Notice> requests;
    Notice notice = mHost.Take();
    for (; notice.status == kNXPrepareMedia; notice = mHost.Take())
        requests.push_back(notice);
    if (notice.status != kNXSuccess)
        throw std::runtime_error("The document did not open");
    // The requests were taken only to reach the result of the open, so they go back for the test
    // to find.
    for (const Notice& request : requests)
        mHost.Put(request);
    return sequence;
}

void ModelTest::Settle()
{
    // A load is one task that reads and one that completes; the completion may post a notice to the player.
    for (int round = 0; round < 3; ++round) {
        const auto done = std::make_shared<std::promise<void>>();
        // The task shares the promise, because the waiting side may let go of it while set_value
        // is still returning.
        PostToSequenceThread([done] { done->set_value(); });
        done->get_future().wait();
    }
}

} // namespace nuvexatest
