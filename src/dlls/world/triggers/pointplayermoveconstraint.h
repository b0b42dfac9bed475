// CPointPlayerMoveConstraint ("point_playermoveconstraint"): ties the players
// near it to a circle whose edge their movement slows them at, and tells when
// a player breaks out of it.
#pragma once

#include "dlls/entities/base/baseentity.h"

#include <vector>

class CPointPlayerMoveConstraint : public CBaseEntity
{
public:
	CLASS_ALIASES(CPointPlayerMoveConstraint, CBaseEntity);
	DATADESC_DECLARE();

	static constexpr float CONSTRAINT_THINK_INTERVAL = 0.1f;
	// How far "TurnOn" looks for players in a game of one client.
	static constexpr float SINGLE_PLAYER_SEARCH_RADIUS = 16384.0f;

	// Always sent.
	int UpdateTransmitState() override;
	void Activate() override;
	// A constraint removed while on lets its players go first.
	void UpdateOnRemove() override;

	void InputTurnOn(inputparams_t &params);
	void InputTurnOff(inputparams_t &params);
	void ConstraintThink();
	// Lets every held player go.
	void TurnOff();

	float m_flRadius = 0.0f;
	float m_flConstraintWidth = 0.0f;
	float m_flSpeedFactor = 0.0f;
	float m_flRadiusSquared = 0.0f;
	std::vector<EHANDLE> m_hConstrainedPlayers;
	COutputNoValue m_OnConstraintBroken;

private:
	bool IsHeld(CBaseEntity *pPlayer) const;
};
