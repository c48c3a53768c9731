#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <variant>

// What the libraries know of the application that they run in. Safe on any thread.
namespace tovikcore::config {

struct ClientInfo {
    std::u16string name;
    std::u16string version;
    std::u16string internalVersion;
    std::u16string buildNumber;
    std::u16string company;
    std::u16string locale;
    bool headless = false;
};

// Only the first call in a process counts.
void InitializeClientInfo(const ClientInfo& inInfo);

// Empty until then.
ClientInfo GetClientInfo();
std::u16string GetClientName();
std::u16string GetClientVersion();

inline constexpr char kAppShortName[] = "AppShortName";
inline constexpr char kAppMajorVersion[] = "AppMajorVersion";
inline constexpr char kAppMinorVersion[] = "AppMinorVersion";
inline constexpr char kAppPatchVersion[] = "AppPatchVersion";
inline constexpr char kAppBuildNumber[] = "AppBuildNumber";
inline constexpr char kSuiteVersion[] = "SuiteVersion";
inline constexpr char kSuiteBrandingVersion[] = "SuiteBrandingVersion";
inline constexpr char kSuiteBrandingMinorVersion[] = "SuiteBrandingMinorVersion";
inline constexpr char kAppIsHeadless[] = "AppIsHeadless";
inline constexpr char kProcessExitStatus[] = "ProcessExitStatus";

struct Parameter {
    const char* key;
    std::variant<bool, int32_t, std::string> value;
};

// These frame the application's run in the trace (category "Process"), so that a log says whose it is.
void NotifyProcessBegin(std::span<const Parameter> inParameters);
void NotifyProcessEnd(std::span<const Parameter> inParameters);

} // namespace tovikcore::config
