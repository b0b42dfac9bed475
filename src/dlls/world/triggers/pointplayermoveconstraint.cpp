/*
 * Hands a movement limit to players and watches from a repeating think whether they have left the
 * circle. "TurnOn" fills the list of held players and starts the think, which drops those who got
 * out. The list decides everything else: the think goes on only while it has entries, and each
 * player in it must have the limit cleared before the constraint goes away.
 */
#include "dlls/world/triggers/pointplayermoveconstraint.h"

#include "dlls/entities/list/entitylist.h"
#include "dlls/entities/mapload/entityfactory.h"
#include "dlls/entities/util/engineservices.h"
#include "dlls/player/baseplayer.h"
#include "game_shared/saverestore/utlvectordataops.h"
#include "interfaces/edict.h"

#include <algorithm>

ENTITY_FACTORY(point_playermoveconstraint, CPointPlayerMoveConstraint);

DATADESC_BEGIN(CPointPlayerMoveConstraint)
	DATADESC_KEY(m_flRadius, FIELD_FLOAT, "radius"),
	DATADESC_KEY(m_flConstraintWidth, FIELD_FLOAT, "width"),
	DATADESC_KEY(m_flSpeedFactor, FIELD_FLOAT, "speedfactor"),
	DATADESC_CUSTOM(m_hConstrainedPlayers, (GetUtlVectorDataOps<std::vector<EHANDLE>, FIELD_EHANDLE>())),
	DATADESC_OUTPUT(m_OnConstraintBroken, "OnConstraintBroken"),
	DATADESC_INPUT_HANDLER(FIELD_VOID, "TurnOn", InputTurnOn),
	DATADESC_INPUT_HANDLER(FIELD_VOID, "TurnOff", InputTurnOff),
	DATADESC_THINK(ConstraintThink),
DATADESC_END(CPointPlayerMoveConstraint)

int CPointPlayerMoveConstraint::UpdateTransmitState()
{
	return SetTransmitState(EDICTSTATE_ALWAYS);
}

void CPointPlayerMoveConstraint::Activate()
{
	BaseClass::Activate();
	// The square is not among the saved fields, so each activation derives it again from the
	// radius, also after a load.
	m_flRadiusSquared = m_flRadius * m_flRadius;
}

bool CPointPlayerMoveConstraint::IsHeld(CBaseEntity *pPlayer) const
{
	return std::find(m_hConstrainedPlayers.begin(), m_hConstrainedPlayers.end(), EHANDLE(pPlayer)) !=
		   m_hConstrainedPlayers.end();
}

void CPointPlayerMoveConstraint::InputTurnOn(inputparams_t &)
{
	// A lone player is caught even from beyond the radius. With a radius of 200, one who is 500
	// away is held, and is let go with "OnConstraintBroken" if still outside at the next think.
	const float flSearchRadius = MaxClients() == 1 ? SINGLE_PLAYER_SEARCH_RADIUS : m_flRadius;
	for (CBaseEntity *pEntity = gEntList.FindEntityByClassnameWithin(nullptr, "player", GetLocalOrigin(), flSearchRadius);
		 pEntity; pEntity = gEntList.FindEntityByClassnameWithin(pEntity, "player", GetLocalOrigin(), flSearchRadius))
	{
		// Skipping held players keeps the list free of duplicates when "TurnOn" comes twice.
		if (!pEntity->IsPlayer() || IsHeld(pEntity))
			continue;
		m_hConstrainedPlayers.push_back(EHANDLE(pEntity));
		static_cast<CBasePlayer *>(pEntity)->SetMovementConstraint(this, GetAbsOrigin(), m_flRadius,
																   m_flConstraintWidth, m_flSpeedFactor);
	}
	if (!m_hConstrainedPlayers.empty())
	{
		SetThink(&CPointPlayerMoveConstraint::ConstraintThink);
		SetNextThink(CurrentTime() + CONSTRAINT_THINK_INTERVAL);
	}
}

void CPointPlayerMoveConstraint::ConstraintThink()
{
	// Walks from the end, so erasing an entry does not shift those still to be visited.
	for (int i = static_cast<int>(m_hConstrainedPlayers.size()) - 1; i >= 0; --i)
	{
		CBaseEntity *pEntity = m_hConstrainedPlayers[static_cast<size_t>(i)].Get();
		// A player that has left the game holds nothing: its handle goes, so the
		// think stops once no player is held.
		if (!pEntity || !pEntity->IsPlayer())
		{
			m_hConstrainedPlayers.erase(m_hConstrainedPlayers.begin() + i);
			continue;
		}
		// Squared lengths spare a square root, and the edge itself still holds: with a radius of
		// 200 the limit is 40000, so a player at 200 stays and one at 201 (40401) breaks out.
		if ((pEntity->GetAbsOrigin() - GetAbsOrigin()).LengthSqr() <= m_flRadiusSquared)
			continue;
		static_cast<CBasePlayer *>(pEntity)->ClearMovementConstraint();
		m_hConstrainedPlayers.erase(m_hConstrainedPlayers.begin() + i);
		m_OnConstraintBroken.FireOutput(this, pEntity);
	}
	if (!m_hConstrainedPlayers.empty())
		SetNextThink(CurrentTime() + CONSTRAINT_THINK_INTERVAL);
}

void CPointPlayerMoveConstraint::UpdateOnRemove()
{
	if (!m_hConstrainedPlayers.empty())
		TurnOff();
	BaseClass::UpdateOnRemove();
}

void CPointPlayerMoveConstraint::InputTurnOff(inputparams_t &)
{
	TurnOff();
}

// Fires no "OnConstraintBroken", as nobody broke out. The think is left set: a run still due finds
// the list empty and sets no other.
void CPointPlayerMoveConstraint::TurnOff()
{
	for (const EHANDLE &handle : m_hConstrainedPlayers)
	{
		CBaseEntity *pEntity = handle.Get();
		if (pEntity && pEntity->IsPlayer())
			static_cast<CBasePlayer *>(pEntity)->ClearMovementConstraint();
	}
	m_hConstrainedPlayers.clear();
}
