#pragma once

#include "model/layer/NXLayer.h"
#include "model/sequence/NXSequence.h"
#include "model/sequence/NXTrack.h"
#include "tests/support/Engine.h"
#include "tests/support/SampleDocuments.h"

namespace nuvexatest {

// A JSON text written with single quotes, which read better inside C++.
std::string Json(std::string inText);

// A document of 640 x 360 whose one segment shows the layer.
std::string DocumentWithLayer(const std::string& inLayer, double inBegin = 0, double inDuration = 10);

NuvexaIF::NXLayerProperties EvaluateAt(const NuvexaIF::ClipEntry& inEntry, double inSeconds);

// A document's tracks have one entry each.
std::shared_ptr<NuvexaIF::ClipEntry> EntryOfTrack(const NuvexaIF::NXSequence& inSequence, size_t inTrack);

// For what a host cannot see: runs the model and an engine of its own inside the test program.
class ModelTest : public testing::Test {
protected:
    ModelTest();
    ~ModelTest() override;

    // Writes the document into the sample folder and opens it. Throws when the open fails.
    std::shared_ptr<NuvexaIF::NXSequence> Open(const std::string& inJson, const Path& inName = "document.json");

    // Returns when the sequence thread has run what is queued, and what that queues in turn. Still images and
    // prepared media need no other thread to load.
    static void Settle();

    const SampleFolder mFolder;
    Listener mEngineNotices;
    // Hears the opens, and the requests for media.
    Listener mHost;
};

} // namespace nuvexatest
