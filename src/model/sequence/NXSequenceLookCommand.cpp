// NXSequence's JSON command for setting its look.
#include "model/clip/StillImageLoader.h"
#include "model/document/DocumentTree.h"
#include "model/sequence/NXSequence.h"

namespace NuvexaIF {

const char* NXSequence::SetLookFromJson(std::string_view inCommand)
{
    try {
        for (const auto& [name, value] : ParseDocument(inCommand)) {
            if (name != "look")
                continue;
            if (const auto image = LoadStillImage(tovikcore::File(value.data()), RowOrder::kTopDown))
                OnLookLoaded(*image, LookImage::kDecodedFile);
        }
        return R"({ "status" : "kNXSuccess" })";
    } catch (const std::exception&) {
        return R"({ "status" : "kNXFailure" })";
    }
}

} // namespace NuvexaIF
