#pragma once

#include "libs/medialink/protocol/EncoderRecords.h"

#include <nuvexaif/Export.h>

#include <cstddef>

namespace NuvexaIF {

// The encoder's formats, in the order of their names and laid out for the host. Never changes once made.
class ExportFormats {
public:
    // The host is told the size of the list's head, however many formats follow it.
    explicit ExportFormats(std::vector<vantrel::ExportFormat> inFormats);
    ExportFormats(const ExportFormats&) = delete;

    // An NXExportFormatList, whose texts lie in this object.
    const void* GetList() const { return mList.data(); }

    // The name of the list's entry; null past its end.
    const char16_t* GetName(std::size_t inIndex) const
    {
        return inIndex < mFormats.size() ? mFormats[inIndex].name.c_str() : nullptr;
    }

    // The last eight bytes of the identifier are not compared.
    std::optional<vantrel::EncoderType> Find(const _NXGUID& inFormat) const;

private:
    std::vector<vantrel::ExportFormat> mFormats;
    std::vector<std::byte> mList;
};

// An NXExportPresetList, whose names lie in inPresets.
std::vector<std::byte> MakePresetList(const std::map<tovikcore::Guid, vantrel::PresetInfo>& inPresets);

} // namespace NuvexaIF
