#pragma once

#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

namespace toviksystemcompatibilityreport {

enum class ComponentType { kOperatingSystem, kProcessor, kDisplayAdapter, kKernelModule };

// As restricted lists and reports spell it.
std::string_view ComponentTypeToString(ComponentType inType);
// Throws std::invalid_argument for any other text.
ComponentType ComponentTypeFromString(std::string_view inText);

// Something that this machine has.
struct OSComponent {
    ComponentType type;
    std::string name;
    std::string version; // Empty when it has none.
};

// Asks the kernel. What sysfs does not show, as in some containers, is left out.
std::vector<OSComponent> FindOSComponents(const std::filesystem::path& inSysfs = "/sys");

} // namespace toviksystemcompatibilityreport
