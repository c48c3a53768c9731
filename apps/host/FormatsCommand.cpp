#include "Commands.h"
#include "ExportFormat.h"

#include <algorithm>
#include <iostream>
#include <stdexcept>

namespace nuvexahost {

void RunFormats(const FormatsArguments&)
{
    Engine engine;
    NXGetSupportedFormats();
    const Notice answer = engine.TakeNotice();
    if (answer.result.status != kNXSupportedFormats)
        throw std::runtime_error("The engine cannot tell which files it opens.");
    std::string extensions = answer.payload;
    std::ranges::replace(extensions, ';', ' ');
    std::cout << "opens: " << extensions.substr(0, extensions.size() - 1) << '\n';

    for (const ExportFormat& format : LoadExportFormats(engine)) {
        std::cout << "exports: " << format.name << " (." << format.extension << "), presets:";
        for (const ExportPreset& preset : format.presets)
            std::cout << ' ' << preset.name;
        std::cout << '\n';
    }
}

} // namespace nuvexahost
