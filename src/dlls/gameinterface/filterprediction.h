// CRecipientFilterPrediction: the player whose commands the server is running
// (the suppressed host) and a disable count. While the count is 0 or below,
// filters that use the prediction rules leave that player out: its own client
// already predicted the message. The player's command run sets the host around
// each command.
#pragma once

class CBaseEntity;

class CRecipientFilterPrediction
{
public:
	static void SetSuppressedHost(CBaseEntity *pHost);
	// The host, or null while suppression is disabled or the host is gone.
	static CBaseEntity *SuppressedHost();
	static void PushDisable() { ++s_nDisableCount; }
	static void PopDisable() { --s_nDisableCount; }

private:
	static inline int s_nDisableCount = 0;
};
