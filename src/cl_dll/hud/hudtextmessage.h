// CHudTextMessage: the client's one IHudTextMessage: HUD texts from the
// server with their "#name" references to the engine's text-message table
// replaced, following a record whose text is itself a "#" token into the
// UI's localisation.
#pragma once

#include "cl_dll/hud/ihudtextmessage.h"

class CHudTextMessage final : public IHudTextMessage
{
public:
	// The buffers of the names read and of LocaliseTextBuffered, terminator included.
	static constexpr int TEXT_BUFFER_SIZE = 1024;

	constexpr CHudTextMessage() = default;

	char *LocaliseText(const char *pszMsg, char *pszBuffer, int nBufferSize) override;
	char *LocaliseTextBuffered(const char *pszMsg) override;
	const char *LookupString(const char *pszMsg, int *pMsgDest = nullptr) override;
};

// Lives as long as the client library, made before any code runs.
extern CHudTextMessage g_HudTextMessage;
