/*
 * Prints what the engine opens and what the encoder writes. RunFormats takes the engine's answer
 * before LoadExportFormats sends its own request, because both answers arrive in the same inbox.
 */
#include "Clip.h"
#include "Commands.h"
#include "ExportFormat.h"

#include <iostream>
#include <sstream>
#include <stdexcept>
#include <vector>

namespace nuvexahost {
namespace {

// The engine's list closes with "CSV;", which names no kind of file.
std::string ListMediaExtensions(const std::string& inList)
{
    // For "mov;mp4;CSV;" the pieces are mov, mp4 and CSV, with no empty piece after the last
    // semicolon. CSV is dropped only from the end, which leaves "mov mp4".
    std::vector<std::string> extensions;
    std::istringstream pieces(inList);
    for (std::string piece; std::getline(pieces, piece, ';');)
        extensions.push_back(piece);
    if (!extensions.empty() && extensions.back() == "CSV")
        extensions.pop_back();

    std::string listed;
    for (const std::string& extension : extensions)
        listed += (listed.empty() ? "" : " ") + extension;
    return listed;
}

} // namespace

void RunFormats(const FormatsArguments&)
{
    Engine engine;
    NXGetSupportedFormats();
    const Notice answer = engine.TakeNotice();
    if (answer.result.status != kNXSupportedFormats)
        throw std::runtime_error("The engine cannot tell which files it opens.");
    // Reads the copy that the notice owns, not the engine's pointer in its result.
    std::cout << "opens media: " << ListMediaExtensions(answer.payload) << '\n';
    std::cout << "opens sequence documents:";
    for (const std::string_view extension : kDocumentExtensions)
        std::cout << ' ' << extension;
    std::cout << '\n';

    // If the encoder does not start, this throws after the lines above have been written.
    for (const ExportFormat& format : LoadExportFormats(engine)) {
        std::cout << "exports: " << format.name << " (." << format.extension << "), presets:";
        for (const ExportPreset& preset : format.presets)
            std::cout << ' ' << preset.name;
        std::cout << '\n';
    }
}

} // namespace nuvexahost
