#pragma once

#include <cstdint>
#include <iosfwd>

namespace NuvexaIF {

enum gpu_log_level : uint32_t { kLogError = 5, kLogInfo = 6 };

// Traces a message under "GPUDevice", followed by its source line when a file is given. Any thread may call it.
[[gnu::format(printf, 6, 7)]] void gpu_log(const char* file, uint32_t line, const char* module, const char* method,
                                           uint32_t level, const char* format, ...);

// Every precondition of the layer is reported here, which makes it the place for a breakpoint. The caller goes on.
void gpu_assert(bool condition, const char* message);

std::ostream& gpu_log_endl(std::ostream& stream);

#define GPU_ERROR(...) gpu_log("GPUDevice/" __FILE_NAME__, __LINE__, "gpu", __func__, kLogError, __VA_ARGS__)
#define GPU_INFO(...) gpu_log("GPUDevice/" __FILE_NAME__, __LINE__, "gpu", __func__, kLogInfo, __VA_ARGS__)
// A line of a dump, which has no source location.
#define GPU_PRINT(...) gpu_log(nullptr, 0, nullptr, nullptr, kLogInfo, __VA_ARGS__)

} // namespace NuvexaIF
