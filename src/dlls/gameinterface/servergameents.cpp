/*
 * Translates between edicts and entities for the engine and picks the edicts one client is sent.
 * CheckTransmit walks the candidate indices and settles each from the edict's flags where it can,
 * asking the entity for an answer only when the flags leave it open. What is left goes through
 * SendWhenVisible, which weighs the sky area, relay TV and visibility. The result gathers in the
 * caller's transmit bits, which also serve as the record of what is already chosen. Freeing an
 * entity follows a fixed order: edict, physics links, then the entity.
 */
#include "dlls/gameinterface/servergameents.h"

#include "dlls/entities/base/baseentity.h"
#include "dlls/entities/network/transmitanswers.h"
#include "dlls/entities/util/engineservices.h"
#include "dlls/entities/util/util.h"
#include "dlls/player/baseplayer.h"
#include "interfaces/checktransmitinfo.h"
#include "interfaces/iqengineserver.h"
#include "ostrum1/interface/interface.h"
#include "ostrum1/mathlib/tracerecords.h"

namespace
{
constexpr const char *EMPTY_SURFACE = "**empty**";

entityslot_t *g_pDebugEdictBase = nullptr;

// Marks the entity's edict sent, and for a relay-TV client sent as always.
void SendAlways(CTransmitSelection &info, int index, bool bRelayTV)
{
	info.m_pTransmitEdict->Set(index);
	// The second set may be absent, so it is tested here; CheckTransmit has already checked the
	// first.
	if (bRelayTV && info.m_pTransmitAlways)
		info.m_pTransmitAlways->Set(index);
}

// An entity the edict flags or its own answer send when visible.
void SendWhenVisible(CTransmitSelection &info, CBaseEntity *pEntity, int skyArea, bool bRelayTV)
{
	const bool bInSkyArea = pEntity->NetworkProp()->FirstArea() == skyArea;
	// A relay-TV client skips the visibility test. Entities in the recipient's sky area skip it
	// too and are passed on as "always"; relay TV alone does not give them that mark.
	if (bRelayTV || bInSkyArea)
		pEntity->SetTransmit(info, bInSkyArea);
	else if (pEntity->NetworkProp()->IsVisibleTo(info))
		pEntity->SetTransmit(info, false);
}
} // namespace

entityslot_t *DebugEdictBase()
{
	return g_pDebugEdictBase;
}

void CServerGameEnts::SetDebugEdictBase(entityslot_t *pBase)
{
	g_pDebugEdictBase = pBase;
}

void CServerGameEnts::MarkEntitiesAsTouching(entityslot_t *pEdict1, entityslot_t *pEdict2)
{
	CBaseEntity *pEntity1 = pEdict1 ? EntityFromEdict(pEdict1) : nullptr;
	CBaseEntity *pEntity2 = pEdict2 ? EntityFromEdict(pEdict2) : nullptr;
	// A null edict and an edict without an entity both end here, so a touch needs two live
	// entities.
	if (!pEntity1 || !pEntity2)
		return;
	// No trace is run for this touch, so a record is made up: a full fraction, a placeholder
	// surface and the midpoint of the origins. Origins at x = 0 and x = 10 give an end position at
	// x = 5.
	traceresult_t trace{};
	trace.m_flFraction = 1.0f;
	trace.m_pszSurfaceName = EMPTY_SURFACE;
	trace.m_vecEndPos = (pEntity1->GetAbsOrigin() + pEntity2->GetAbsOrigin()) * 0.5f;
	pEntity1->PhysicsLinkTouching(pEntity2, trace);
}

void CServerGameEnts::FreeContainingEntity(entityslot_t *pEdict)
{
	CBaseEntity *pEntity = pEdict ? EntityFromEdict(pEdict) : nullptr;
	if (!pEntity)
		return;
	// The edict lets go of the entity before the entity is destroyed, so it is not left pointing
	// at freed memory. The touch and ground lists are cleared while the entity still exists,
	// because both calls need it.
	pEdict->m_pUnk = nullptr;
	pEdict->m_fStateFlags = 0;
	CBaseEntity::PhysicsClearTouchList(pEntity);
	CBaseEntity::PhysicsClearGroundList(pEntity);
	UTIL_RemoveImmediate(pEntity);
}

entityslot_t *CServerGameEnts::BaseEntityToEdict(CBaseEntity *pEntity)
{
	return pEntity ? pEntity->edict() : nullptr;
}

CBaseEntity *CServerGameEnts::EdictToBaseEntity(entityslot_t *pEdict)
{
	return pEdict ? EntityFromEdict(pEdict) : nullptr;
}

void CServerGameEnts::CheckTransmit(CTransmitSelection *pInfo, const unsigned short *pEdictIndices, int nEdicts)
{
	if (!pInfo || !pInfo->m_pTransmitEdict || !pEdictIndices || !g_pEngineServer)
		return;
	CBasePlayer *pRecipient = ToBasePlayer(EntityFromEdict(pInfo->m_pClientEnt));
	if (!pRecipient)
		return;
	CTransmitSelection &info = *pInfo;
	const int skyArea = pRecipient->m_Local.m_skybox3d.area;
	const bool bRelayTV = pRecipient->pl.relaytv;
	CTransmitCheckAnswers answers;
	for (int i = 0; i < nEdicts; ++i)
	{
		// The index comes from an unsigned short, so it cannot be negative and only the upper
		// bound needs a test.
		const int index = pEdictIndices[i];
		entityslot_t *pEdict = index < MAX_EDICTS ? g_pEngineServer->EdictOfIndex(index) : nullptr;
		if (!pEdict || pEdict->IsFree())
			continue;
		const int state = pEdict->m_fStateFlags;
		// This test comes before the "always" test, so an edict with both flags is not sent. An
		// index already marked is skipped to save asking its entity again.
		if ((state & EDICTSTATE_DONTSEND) || info.m_pTransmitEdict->IsBitSet(index))
			continue;
		if (state & EDICTSTATE_ALWAYS)
		{
			SendAlways(info, index, bRelayTV);
			continue;
		}
		CBaseEntity *pEntity = EntityFromEdict(pEdict);
		if (!pEntity)
			continue;
		// The entity is asked only when its edict has no visibility flag. An "always" answer
		// transmits at once, a visibility answer falls through to SendWhenVisible, and other
		// answers drop the entity for this client.
		if (!(state & EDICTSTATE_PVSCHECK))
		{
			const int answer = TransmitAnswerOf(*pEntity, info);
			if (answer == EDICTSTATE_ALWAYS)
				pEntity->SetTransmit(info, true);
			if (answer != EDICTSTATE_PVSCHECK)
				continue;
		}
		SendWhenVisible(info, pEntity, skyArea, bRelayTV);
	}
}

PUBLISH_INTERFACE(CServerGameEnts, IServerGameEnts, IFACE_NAME_SERVER_ENTITIES);
