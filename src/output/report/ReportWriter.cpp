/*
 * Builds report elements whose text is escaped byte by byte. The element functions all end in
 * WriteTextElement, which escapes the text but not the name.
 */
#include "output/report/ReportWriter.h"

namespace NuvexaIF {
namespace {

std::string Escape(uint8_t inByte)
{
    switch (inByte) {
    case '"':
        return "&quot;";
    case '&':
        return "&amp;";
    case '\'':
        return "&apos;";
    case '<':
        return "&lt;";
    case '>':
        return "&gt;";
    // Left as they are, a parser would turn these into spaces inside an attribute value.
    case '\t':
    case '\n':
    case '\r':
        return tovikcore::Concat("&#", inByte, ";");
    default:
        // XML has no other control characters, not even as references, so they become the replacement character.
        if (inByte < ' ')
            return "&#65533;";
        return inByte > 127 ? tovikcore::Concat("&#", inByte, ";") : std::string(1, char(inByte));
    }
}

} // namespace

// Text must be escaped once only, since a second pass would escape the ampersand of each entity.
std::string EscapeXMLText(std::string_view inText)
{
    std::string escaped;
    // The byte is unsigned so that values above 127 do not pass for control characters.
    for (const uint8_t byte : inText)
        escaped += Escape(byte);
    return escaped;
}

void ReportWriter::WriteTextElement(std::string_view inName, std::string_view inText)
{
    WriteLine("<", inName, ">", EscapeXMLText(inText), "</", inName, ">");
}

void ReportWriter::WriteNumberElement(std::string_view inName, int64_t inValue)
{
    WriteTextElement(inName, std::to_string(inValue));
}

void ReportWriter::WriteFlagElement(std::string_view inName, bool inValue)
{
    WriteTextElement(inName, inValue ? "true" : "false");
}

} // namespace NuvexaIF
