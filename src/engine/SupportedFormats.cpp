/*
 * Asks the file server for its importable types and sends the host one flat list of extensions, or
 * a failure when there is no server.
 */
#include "engine/SupportedFormats.h"

#include "engine/NuvexaIF.h"
#include "libs/core/Text.h"
#include "libs/medialink/FileServer.h"

#include <set>

namespace NuvexaIF {

void GetSupportedFormats()
{
    NuvexaIF::CallWithFileServer([](vantrel::ConnectionStatus, const std::shared_ptr<vantrel::FileServer>& inServer) {
        if (!inServer)
            return NuvexaIF::NotifyHostStatus(kNXFailure);
        std::map<std::u16string, std::u16string> types;
        inServer->GetImportableTypes(types);
        NuvexaIF::NotifyHost(kNXSupportedFormats, BuildSupportedFormatList(types));
    });
}

std::string BuildSupportedFormatList(const std::map<std::u16string, std::u16string>& inImportableTypes)
{
    std::string list;
    std::set<std::string> listed;
    for (const auto& [key, typeName] : inImportableTypes) {
        // A star goes together with the dot after it.
        std::u16string extensions = key;
        // "*.mov;*.mp4" becomes "mov;mp4". A star at the very end is erased alone, as erase stops
        // at the end of the string.
        for (size_t star; (star = extensions.find(u'*')) != std::u16string::npos;)
            extensions.erase(star, 2);

        std::istringstream pieces(tovikcore::UTF16to8(extensions));
        for (std::string piece; std::getline(pieces, piece, ';');) {
            // Skips the empty piece that ";;" gives, and an extension that an earlier key has
            // already listed. The comparison is case-sensitive, so "mov" and "MOV" both stay.
            if (!piece.empty() && listed.insert(piece).second)
                list += piece + ';';
        }
    }
    return list + "CSV;";
}

} // namespace NuvexaIF
