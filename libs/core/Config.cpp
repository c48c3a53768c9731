/*
 * Holds one description of the application for the whole process and traces the start and end of
 * its run. The description is read and written under a mutex and handed out as a copy, so callers
 * need no lock.
 */
#include "libs/core/Config.h"

#include "libs/core/Immortal.h"
#include "libs/core/Trace.h"

#include <mutex>
#include <optional>

namespace tovikcore::config {

namespace {

struct Client {
    std::mutex mutex;
    std::optional<ClientInfo> info;
};
Immortal<Client> gClient;

std::string Describe(std::span<const Parameter> inParameters)
{
    std::string text;
    for (const Parameter& parameter : inParameters)
        std::visit([&](const auto& inValue) { text += Concat(' ', parameter.key, '=', inValue); }, parameter.value);
    return text;
}

} // namespace

void InitializeClientInfo(const ClientInfo& inInfo)
{
    const std::lock_guard lock(gClient->mutex);
    if (!gClient->info)
        gClient->info = inInfo;
}

ClientInfo GetClientInfo()
{
    const std::lock_guard lock(gClient->mutex);
    // Before initialization this gives empty strings and headless as false.
    return gClient->info.value_or(ClientInfo{});
}

std::u16string GetClientName()
{
    return GetClientInfo().name;
}

std::u16string GetClientVersion()
{
    return GetClientInfo().version;
}

void NotifyProcessBegin(std::span<const Parameter> inParameters)
{
    TOVIK_TRACE("Process", 5, "begin:", Describe(inParameters), " Locale=", GetClientInfo().locale);
}

void NotifyProcessEnd(std::span<const Parameter> inParameters)
{
    TOVIK_TRACE("Process", 5, "end:", Describe(inParameters));
}

} // namespace tovikcore::config
