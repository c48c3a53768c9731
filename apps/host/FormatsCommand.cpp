#include "Commands.h"
#include "ExportFormat.h"

#include <algorithm>
#include <iostream>

namespace nuvexahost {

void RunFormats(const FormatsArguments&)
{
    Engine engine;
    NXGetSupportedFormats();
    std::string extensions = engine.TakeNotice().payload;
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
