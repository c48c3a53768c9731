#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

namespace platform {

inline constexpr char kCardsFolder[] = "/sys/class/drm";

// Numbers that the system does not tell are 0.
struct GraphicsAdapter {
    std::string name;
    uint32_t vendorId = 0;
    uint32_t deviceId = 0;
    uint32_t subsystemId = 0;
    uint32_t revision = 0;
    uint64_t videoMemory = 0; // bytes
};

// What the calling thread's context draws with, named as OpenGL names it. Needs a current context.
GraphicsAdapter DescribeCurrentAdapter();

// Whether no card stands behind the calling thread's context.
bool CurrentAdapterIsSoftware();

// What OpenGL draws with, if anything, and then the machine's other cards under the names of their drivers. Leaves
// the thread without a current context.
std::vector<GraphicsAdapter> EnumerateAdapters(const std::filesystem::path& inCardsFolder = kCardsFolder);

} // namespace platform
