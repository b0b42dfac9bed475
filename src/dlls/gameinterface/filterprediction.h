// CRecipientFilterPrediction: the recipient filters' prediction system. Its
// suppressed host is the player whose commands the server is running; while its
// filtering is not disabled, filters that use the prediction rules leave that
// player out, for its own client already predicted the message. The player's
// command run names the host on every prediction system around each command.
#pragma once

#include "game_shared/predictionsystem.h"

class CBaseEntity;

class CRecipientFilterPrediction final : public IPredictionSystem
{
public:
	// SetSuppressedHost (of every prediction system) is the base's.
	// The host, or null while suppression is disabled.
	static CBaseEntity *SuppressedHost() { return Get().GetSuppressHost(); }
	static void PushDisable() { Get().DisableFilter(); }
	static void PopDisable() { Get().EnableFilter(); }

private:
	static CRecipientFilterPrediction &Get();
};
