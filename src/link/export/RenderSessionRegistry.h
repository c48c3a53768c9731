#pragma once

#include "libs/core/File.h"
#include "libs/core/Guid.h"

#include <memory>

// The export sessions of the process, through which peers and the encoder's events find them. Safe on any thread.
namespace NuvexaIF {

class RenderSession;

// What a peer is told, followed by the Guid, when FindRenderSessionByGuid finds nothing.
inline constexpr char16_t kNoSuchRenderSession[] = u"There is no render session with ID of ";

// Peers no longer find an older session with the same Guid.
void RegisterRenderSession(const std::shared_ptr<RenderSession>& inSession);
// Leaves a newer session with the same Guid alone.
void UnregisterRenderSession(const std::shared_ptr<RenderSession>& inSession);
// Silences every session too.
void ClearRenderSessions();

// Each answers null when there is none. Of several sessions of one file, the one with the smallest Guid is found.
std::shared_ptr<RenderSession> FindRenderSessionByGuid(const tovikcore::Guid& inGuid);
std::shared_ptr<RenderSession> FindRenderSessionByFile(const tovikcore::File& inFile);
// Also finds a session that a newer one has replaced, so that its host still hears how its job ends.
std::shared_ptr<RenderSession> FindRenderSessionByJobGuid(const tovikcore::Guid& inJob);

} // namespace NuvexaIF
