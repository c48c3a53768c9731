#pragma once

#include "libs/core/Text.h"

#include <cstdint>
#include <string>
#include <string_view>

namespace NuvexaIF {

// Gives markup characters their entities, and control characters and bytes above 127 numeric ones.
std::string EscapeXMLText(std::string_view inText);

// Collects the XML of a configuration report, line by line.
class ReportWriter {
public:
    // Markup, joined as by Concat and not escaped.
    void Write(const auto&... inParts) { mText += tovikcore::UTF8to16(tovikcore::Concat(inParts...)); }
    void WriteLine(const auto&... inParts) { Write(inParts..., "\r\n"); }

    void WriteTextElement(std::string_view inName, std::string_view inText);
    void WriteNumberElement(std::string_view inName, int64_t inValue);
    void WriteFlagElement(std::string_view inName, bool inValue);

    const std::u16string& GetText() const { return mText; }

private:
    std::u16string mText;
};

} // namespace NuvexaIF
