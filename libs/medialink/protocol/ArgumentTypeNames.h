/*
 * Gives fixed text to the types that can appear in argument errors, by specialising the variable
 * template kArgumentTypeName for each. The text is a literal, not derived from the type, so
 * renaming or moving a record leaves it unchanged. A specialisation must be visible before the
 * first use of its type's name.
 */
#pragma once

#include "libs/marshal/MessageHandler.h"
#include "libs/medialink/protocol/MediaJSON.h"

// The names by which argument errors know the link records.
namespace tovikmarshal {

template <>
inline constexpr const char* kArgumentTypeName<tovikmediatypes::RatioTime> = "class boost::rational<__int64>";
template <>
inline constexpr const char* kArgumentTypeName<vantrel::YondraAssetInfo> = "struct vantrel::YondraAssetInfo";
template <>
inline constexpr const char* kArgumentTypeName<vantrel::YondraAssetRequestInfo> =
    "struct vantrel::YondraAssetRequestInfo";
template <>
inline constexpr const char* kArgumentTypeName<vantrel::YondraProductionRequestInfo> =
    "struct vantrel::YondraProductionRequestInfo";
// The text names a different namespace from the one the record is declared in here, so it cannot
// be rebuilt from the C++ type.
template <>
inline constexpr const char* kArgumentTypeName<vantrel::BinaryReferenceDescription> =
    "struct vantrelmanager::processcoordinationprotocol::BinaryReferenceDescription";
template <>
inline constexpr const char* kArgumentTypeName<vantrel::ClientInfo> = "class vantrel::clientinfoprotocol::ClientInfo";
template <>
inline constexpr const char* kArgumentTypeName<vantrel::AudioRenderOptions> = "class vantrel::AudioRenderOptions";
template <>
inline constexpr const char* kArgumentTypeName<vantrel::VideoRenderOptions> = "class vantrel::VideoRenderOptions";
template <>
inline constexpr const char* kArgumentTypeName<vantrel::CaptionSelectionData> = "class vantrel::CaptionSelectionData";

} // namespace tovikmarshal
