#pragma once

#include "libs/medialink/protocol/EncoderRecords.h"

namespace vantrel {

using PresetMap = std::map<tovikcore::Guid, PresetInfo>;

// One file to be written. It is set up inside the completion that delivers it, and then started with
// EncoderServer::StartQueue; an item that is let go before that is forgotten.
class EncoderOutputItem {
public:
    EncoderOutputItem(EncodeJob inJob, PresetMap inPresets) : mJob(std::move(inJob)), mPresets(std::move(inPresets)) {}

    const tovikcore::Guid& GetGuid() const { return mJob.id; }
    const EncodeJob& GetJob() const { return mJob; }

    const PresetMap& GetPresets() const { return mPresets; }
    void SelectPreset(const tovikcore::Guid& inPreset) { mJob.preset = inPreset; }

    // The encoder reads the file; one that it cannot use fails the job.
    void LoadPresetFile(const tovikcore::File& inFile) { mJob.presetFile = inFile.MakeAbsolute(); }

    void SetRange(const tovikmediatypes::RatioTime& inStart, const tovikmediatypes::RatioTime& inEnd)
    {
        mJob.rangeStart = inStart;
        mJob.rangeEnd = inEnd;
    }

    void SetOption(uint32_t inOptionWord) { mJob.optionWord = inOptionWord; }

private:
    EncodeJob mJob;
    const PresetMap mPresets;
};

} // namespace vantrel
