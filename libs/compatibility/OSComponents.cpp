/*
 * Lists the kernel, the processor architecture, the display adapters and the modules that uname
 * and sysfs report, and converts component types to and from text. FindOSComponents gathers them
 * in that order. Missing data does not stop it: an attribute that cannot be read becomes an empty
 * string, and a folder that cannot be opened yields no entries.
 */
#include "libs/compatibility/OSComponents.h"

#include <sys/utsname.h>

#include <algorithm>
#include <array>
#include <fstream>
#include <stdexcept>

namespace toviksystemcompatibilityreport {

namespace fs = std::filesystem;

namespace {

// In the order of ComponentType.
constexpr std::array<std::string_view, 4> kTypeNames = {"os", "processor", "gpu", "module"};

// The PCI class codes of all display controllers begin so.
constexpr std::string_view kDisplayClassPrefix = "0x03";

// Empty when the attribute is missing.
std::string ReadAttribute(const fs::path& inPath)
{
    // Only the first line is read, without its line break. If the file does not open, the string
    // stays empty.
    std::string line;
    std::getline(std::ifstream(inPath), line);
    return line;
}

std::string ReadPCINumber(const fs::path& inPath)
{
    const std::string text = ReadAttribute(inPath);
    // Turns "0x1234" into "1234", so that an adapter is named in the form "1234:5678".
    return text.starts_with("0x") ? text.substr(2) : text;
}

fs::directory_iterator ListIfPresent(const fs::path& inFolder)
{
    std::error_code ignored;
    // With an error code, a folder that cannot be opened gives the end iterator instead of an
    // exception, and the caller's loop does not run.
    return {inFolder, ignored};
}

} // namespace

std::string_view ComponentTypeToString(ComponentType inType)
{
    // A value outside the enumeration throws std::out_of_range.
    return kTypeNames.at(static_cast<size_t>(inType));
}

ComponentType ComponentTypeFromString(std::string_view inText)
{
    const auto found = std::ranges::find(kTypeNames, inText);
    if (found == kTypeNames.end())
        throw std::invalid_argument("unknown component type: " + std::string(inText));
    // The position in the table is the enumerator's value, so both must keep the same order.
    return static_cast<ComponentType>(found - kTypeNames.begin());
}

std::vector<OSComponent> FindOSComponents(const fs::path& inSysfs)
{
    std::vector<OSComponent> components;
    if (utsname system; uname(&system) == 0) {
        components.push_back({ComponentType::kOperatingSystem, system.sysname, system.release});
        components.push_back({ComponentType::kProcessor, system.machine, {}});
    }
    for (const fs::path& device : ListIfPresent(inSysfs / "bus/pci/devices")) {
        // "0x030000" is a display controller and "0x020000" is not. A device without a readable
        // class is skipped.
        if (ReadAttribute(device / "class").starts_with(kDisplayClassPrefix)) {
            // The version is that of the module behind the bound driver, and empty if there is no
            // driver or its module states none.
            components.push_back({ComponentType::kDisplayAdapter,
                                  ReadPCINumber(device / "vendor") + ':' + ReadPCINumber(device / "device"),
                                  ReadAttribute(device / "driver/module/version")});
        }
    }
    for (const fs::path& module : ListIfPresent(inSysfs / "module"))
        components.push_back({ComponentType::kKernelModule, module.filename(), ReadAttribute(module / "version")});
    return components;
}

} // namespace toviksystemcompatibilityreport
