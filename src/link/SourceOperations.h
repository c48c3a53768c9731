#pragma once

#include "libs/marshal/Responder.h"
#include "libs/mediatypes/Time.h"

// What a peer may ask about the source of a live export session. To a peer, each such source is a file, and also a
// project that holds this one item. Nothing is opened or changed.
namespace NuvexaIF {

using tovikmarshal::Responder;

void OpenFile(const Responder& inResponder, const tovikcore::File& inFile);
void OpenProject(const Responder& inResponder, const tovikcore::File& inFile);
void GetContainerItems(const Responder& inResponder, const tovikcore::File& inProject,
                       const tovikcore::Guid& inContainer);
void GetItemSourceInfo(const Responder& inResponder, const tovikcore::File&, const tovikcore::Guid& inItem);
void RenderXMP(const Responder& inResponder, const tovikcore::File&, const tovikcore::Guid& inSource,
               const tovikmediatypes::RatioTime& inFrom, const tovikmediatypes::RatioTime& inTo);

} // namespace NuvexaIF
