/*
 * Describes the machine to the host: its displays and audio devices, and the system components
 * that match a restricted list. The compatibility report takes two calls. The run selector builds
 * the text, stores it in a shared slot and answers its length; the get selector then copies the
 * stored text into the host's buffer. Another run replaces the stored report.
 */
#include "api/HandlerTable.h"
#include "api/Lifecycle.h"
#include "libs/compatibility/SCRBlocklist.h"
#include "libs/core/File.h"
#include "libs/core/Immortal.h"
#include "libs/core/JSONValue.h"
#include "libs/core/SharedSlot.h"
#include "libs/core/Trace.h"
#include "output/report/DisplayDescription.h"
#include "playback/AudioDeviceDescription.h"
#include "playback/PlayerLibrarySetup.h"

#include <cstring>

namespace NuvexaIF {

namespace scr = toviksystemcompatibilityreport;

namespace {

tovikcore::Immortal<tovikcore::SharedSlot<const std::string>> gCompatibilityReport;

void SniffIODevices(bool inProbeDirect2D, bool inGPUDevice, Completion inCompletion)
{
    InitializePlayerLibrary();
    // The handler itself answers nothing, so the description reaches the host through the
    // completion. The audio part is handed over as a function, for the display code to call.
    RequestDisplayDescription(inCompletion.callback, inCompletion.refcon,
                              {inProbeDirect2D, inGPUDevice, WriteAudioDeviceDescription});
}

// Empty when nothing matches. The report has room for one issue, so a later one takes an earlier one's place.
std::string MakeCompatibilityReport(const std::string& inRestrictedList)
{
    // An empty list ends here with the same result as a list without matches, and the components
    // are not looked up.
    if (inRestrictedList.empty())
        return {};
    const std::vector<scr::SCRIssue> issues =
        scr::SCRBlocklist(inRestrictedList).MatchToOSComponents(scr::FindOSComponents());
    if (issues.empty())
        return {};
    const scr::SCRIssue& issue = issues.back();
    return tovikcore::serialization::FormatJSON(tovikcore::serialization::JSONObject{
        {"type", std::string(scr::ComponentTypeToString(issue.type))},
        {"name", issue.name},
        {"msg", issue.infoMessage},
        {"url", issue.infoURL},
    });
}

size_t RunSystemCompatibilityReport(const NXHostInfo& inHost, std::u16string_view inListPath)
{
    InitializeLocaleAndConfig(inHost);
    const tovikcore::File list(inListPath);
    TOVIK_TRACE("SystemCompatibilityReport", 6, "App Restricted list File Location: \"", list, '"');
    const auto report =
        std::make_shared<std::string>(list.Exists() ? MakeCompatibilityReport(list.ReadContents().value()) : "");
    gCompatibilityReport->Exchange(report);
    // The length leaves out the terminator, which the get selector also writes: a report of 120
    // characters answers 120 but fills 121 bytes. An answer of 0 covers a list file that does not
    // exist, a list without matches and a failure.
    return report->size();
}

// The Unused parameter takes up an argument position, so that outReport is read from the next one.
void GetSystemCompatibilityReport(Unused, char* outReport)
{
    // Holding the pointer keeps this text alive during the copy, even if another run replaces the
    // report meanwhile.
    const std::shared_ptr<const std::string> report = gCompatibilityReport->Get();
    if (outReport)
        std::strcpy(outReport, report ? report->c_str() : "");
}

} // namespace

void AddMachineHandlers(HandlerTable& ioTable)
{
    ioTable.Add(kNXSniffIODevices, SniffIODevices);
    ioTable.Add(kNXRunSystemCompatibilityReport, RunSystemCompatibilityReport);
    ioTable.Add(kNXGetSystemCompatibilityReport, GetSystemCompatibilityReport);
}

} // namespace NuvexaIF
