// IScorer: an entity that kills on a player's behalf (a turret, a thrown
// object) names the player who scores for it.
#pragma once

class CBasePlayer;

class IScorer
{
public:
	virtual CBasePlayer *GetScorer() = 0;
	virtual CBasePlayer *GetAssistant() = 0;

protected:
	~IScorer() = default;
};
