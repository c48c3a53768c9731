#include "Commands.h"
#include "Engine.h"

#include <iostream>
#include <stdexcept>

namespace nuvexahost {

void RunReport(const ReportArguments& inArguments)
{
    Engine engine;
    Inbox inbox;
    NXSniffIODevices(Inbox::Receive, &inbox, true, inArguments.device == "d3d11");
    // The callback comes before the call returns, or never.
    if (!inbox.Wait({}))
        throw std::runtime_error("The engine could not describe this machine.");

    std::string report = inbox.Take().payload;
    std::erase(report, '\r');
    std::cout << report;
}

} // namespace nuvexahost
