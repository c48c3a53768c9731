#pragma once

#include <exception>
#include <string>
#include <utility>

namespace NuvexaIF {

// What a caller that catches the error may show.
struct NuvexaErrorInfo {
    std::u16string message;
    bool silent = false;  // Whoever raised it does not want it shown.
    bool isError = false; // As opposed to a warning.
};

// What an error reported through the core library becomes while the engine exists.
class NuvexaIFException : public std::exception {
public:
    explicit NuvexaIFException(NuvexaErrorInfo inInfo) : mInfo(std::move(inInfo)) {}

    const char* what() const noexcept override { return "Unknown exception"; }
    const NuvexaErrorInfo& GetInfo() const { return mInfo; }

private:
    NuvexaErrorInfo mInfo;
};

} // namespace NuvexaIF
