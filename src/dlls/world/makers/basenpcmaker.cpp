/*
 * Base for entities that create NPCs, on a timer or on request, within a budget of births and a
 * limit on living children. MakerThink and the Spawn input both go through MakeChild; the steps
 * around a birth are CanMakeChild, SpawnChild, AfterChildSpawn and ChildSpawned. ChildSpawned and
 * DeathNotice keep the live count, which has to match real births and deaths for the limit and the
 * all-dead output to work. m_nMaxNumNPCs holds the births still left, not the original total.
 */
#include "dlls/world/makers/basenpcmaker.h"

#include "dlls/ai/ai_basenpc.h"
#include "dlls/ai/nodes/ai_hull.h"
#include "dlls/entities/io/inputparams.h"
#include "dlls/entities/util/engineservices.h"
#include "dlls/entities/util/entityqueries.h"
#include "dlls/entities/util/tracemasks.h"
#include "dlls/entities/util/traces.h"
#include "dlls/entities/util/util.h"
#include "dlls/gameinterface/combat/basecombatcharacter.h"
#include "dlls/physics/props/baseprop.h"
#include "interfaces/basehandle.h"
#include "interfaces/globalvars.h"
#include "ostrum1/text/numberconvert.h"

#include <algorithm>

namespace
{
constexpr float MAKER_FIRST_THINK_DELAY = 0.1f;
// How far from the maker, in x and y, a standing player or NPC is looked for.
constexpr float MAKER_BLOCK_RADIUS = 34.0f;
constexpr int FL_CLIENT_OR_NPC = FL_PLAYER_CLIENT | FL_CHARACTER_NPC;
// The players and NPCs around the maker whose standing is checked.
constexpr int MAX_BLOCKERS_CHECKED = 128;
// Sweeps that clear props out of a new NPC stop after this many.
constexpr int MAX_PROPS_CLEARED = 64;
} // namespace

DATADESC_BEGIN(CBaseNPCMaker)
	DATADESC_KEY(m_nMaxNumNPCs, FIELD_INTEGER, "MaxNPCCount"),
	DATADESC_KEY(m_flSpawnFrequency, FIELD_FLOAT, "SpawnFrequency"),
	DATADESC_KEY(m_nMaxLiveChildren, FIELD_INTEGER, "MaxLiveChildren"),
	DATADESC_KEY(m_bDisabled, FIELD_BOOLEAN, "StartDisabled"),
	DATADESC_MEMBER(m_nLiveChildren, FIELD_INTEGER),
	DATADESC_OUTPUT(m_OnSpawnNPC, "OnSpawnNPC"),
	DATADESC_OUTPUT(m_OnAllSpawned, "OnAllSpawned"),
	DATADESC_OUTPUT(m_OnAllSpawnedDead, "OnAllSpawnedDead"),
	DATADESC_INPUT_HANDLER(FIELD_VOID, "Spawn", InputSpawnNPC),
	DATADESC_INPUT_HANDLER(FIELD_VOID, "Enable", InputEnable),
	DATADESC_INPUT_HANDLER(FIELD_VOID, "Disable", InputDisable),
	DATADESC_INPUT_HANDLER(FIELD_VOID, "Toggle", InputToggle),
	DATADESC_INPUT_HANDLER(FIELD_INTEGER, "SetMaxChildren", InputSetMaxChildren),
	DATADESC_INPUT_HANDLER(FIELD_INTEGER, "AddMaxChildren", InputAddMaxChildren),
	DATADESC_INPUT_HANDLER(FIELD_INTEGER, "SetMaxLiveChildren", InputSetMaxLiveChildren),
	DATADESC_INPUT_HANDLER(FIELD_FLOAT, "SetSpawnFrequency", InputSetSpawnFrequency),
	DATADESC_THINK(MakerThink),
DATADESC_END(CBaseNPCMaker)

void CBaseNPCMaker::Spawn()
{
	SetSolid(SOLIDTYPE_NONE);
	m_nLiveChildren = 0;
	Precache();
	if (HasSpawnFlags(kNpcMakerFlagInfiniteChildren))
		AddSpawnFlags(kNpcMakerFlagFadeCorpses);
	if (m_bDisabled)
	{
		// A maker that starts disabled has no think until Enable sets one, but the Spawn input
		// still works on it.
		SetThink(static_cast<BASEPTR>(nullptr));
		return;
	}
	SetThink(&CBaseNPCMaker::MakerThink);
	SetNextThink(CurrentTime() + MAKER_FIRST_THINK_DELAY);
}

void CBaseNPCMaker::OnRestore()
{
	BaseClass::OnRestore();
	// Every live child is an entity of its own, so the count lies between none
	// and every entity slot; outside that a birth or a death would overflow it.
	m_nLiveChildren = std::clamp(m_nLiveChildren, 0, NUM_ENT_ENTRIES);
}

bool CBaseNPCMaker::IsExhausted()
{
	// With the infinite flag the budget is ignored, even at 0 or below.
	return !HasSpawnFlags(kNpcMakerFlagInfiniteChildren) && m_nMaxNumNPCs <= 0;
}

bool CBaseNPCMaker::CanMakeChild(bool bIgnoreSolidEntities)
{
	// A limit of 0 or less means any number of children may live at once.
	if (m_nMaxLiveChildren > 0 && m_nLiveChildren >= m_nMaxLiveChildren)
		return false;
	if (!bIgnoreSolidEntities)
	{
		// The box is 68 units wide in x and y and has no height beyond the maker's own z. The hull
		// test below runs only for solid players or NPCs found in it, so a prop alone does not
		// block a birth here; AfterChildSpawn clears props away.
		const Vector origin = GetAbsOrigin();
		const Vector mins = origin - Vector(MAKER_BLOCK_RADIUS, MAKER_BLOCK_RADIUS, 0);
		const Vector maxs = origin + Vector(MAKER_BLOCK_RADIUS, MAKER_BLOCK_RADIUS, 0);
		CBaseEntity *found[MAX_BLOCKERS_CHECKED];
		CFlaggedEntitiesEnum enumerator(found, MAX_BLOCKERS_CHECKED, FL_CLIENT_OR_NPC);
		const int count = UTIL_EntitiesInBox(mins, maxs, &enumerator);
		for (int i = 0; i < count; ++i)
		{
			CBaseEntity *pEntity = found[i];
			if (!pEntity->CollisionProp()->IsSolid())
				continue;
			traceresult_t floor;
			// The floor is looked for from just above the maker downwards, passing through the
			// found entity so that it is not taken for the floor itself.
			UTIL_TraceLine(origin + Vector(0, 0, 2), origin - Vector(0, 0, 8192), MASK_NPC_MOVE, pEntity, 0, &floor);
			const Vector stand = floor.m_vecEndPos + Vector(0, 0, 1);
			traceresult_t hull;
			// A human-sized hull is tried one unit above that floor, so that touching the ground
			// does not count as blocked. It ignores no entity, so whatever it hits there refuses
			// the birth.
			UTIL_TraceHull(stand, stand + Vector(0, 0, 1), AI_HullMins(HULL_HUMAN), AI_HullMaxs(HULL_HUMAN),
						   MASK_NPC_MOVE, nullptr, 0, &hull);
			if (hull.m_bStartSolid || hull.m_flFraction < 1.0f)
				return false;
		}
	}
	if (HasSpawnFlags(kNpcMakerFlagUnseenOnly))
	{
		const int maxClients = g_pFrameState ? g_pFrameState->m_nMaxClients : 1;
		for (int i = 1; i <= maxClients; ++i)
		{
			// Client indices start at 1. An empty slot gives null, which the cast passes on and
			// the test below skips. A player blocks the birth only when the maker is both in the
			// view cone and visible.
			auto *pPlayer = dynamic_cast<CBaseCombatCharacter *>(UTIL_PlayerByIndex(i));
			if (pPlayer && pPlayer->IsInViewCone(this) && pPlayer->FVisible(this, MASK_SIGHT_BLOCKING))
				return false;
		}
	}
	return true;
}

bool CBaseNPCMaker::SpawnChild(CAI_BaseNPC *pNPC)
{
	BeforeChildSpawn(pNPC);
	// A negative result means the spawn failed; the NPC then gets neither an owner nor Activate,
	// and the caller learns of it through false.
	if (DispatchSpawn(pNPC) < 0)
		return false;
	pNPC->SetOwnerEntity(this);
	pNPC->Activate();
	return true;
}

void CBaseNPCMaker::AfterChildSpawn(CAI_BaseNPC *pNPC)
{
	for (int i = 0; i < MAX_PROPS_CLEARED; ++i)
	{
		traceresult_t trace;
		// Start and end are the same point, so the trace reports something the NPC already
		// overlaps. Each pass removes one prop and the next pass looks again; the first result
		// that is no prop, or nothing at all, ends the loop.
		UTIL_TraceHull(pNPC->GetAbsOrigin(), pNPC->GetAbsOrigin(), pNPC->CollisionProp()->OBBMins(),
					   pNPC->CollisionProp()->OBBMaxs(), MASK_NPC_MOVE, pNPC, 0, &trace);
		auto *pProp = dynamic_cast<CBaseProp *>(trace.m_pEntity);
		if (!pProp)
			return;
		pProp->CollisionProp()->AddSolidFlags(SOLIDFLAG_NOT_SOLID);
		UTIL_RemoveImmediate(pProp);
	}
}

void CBaseNPCMaker::ChildSpawned(CAI_BaseNPC *)
{
	// Children of an infinite maker are counted too, since the live limit applies to them as well.
	++m_nLiveChildren;
	if (HasSpawnFlags(kNpcMakerFlagInfiniteChildren))
		return;
	// With a count of 3, three births leave 2, 1 and 0; the third fires m_OnAllSpawned and ends
	// the think.
	if (m_nMaxNumNPCs > 0)
		--m_nMaxNumNPCs;
	if (!IsExhausted())
		return;
	m_OnAllSpawned.FireOutput(this, this);
	SetThink(static_cast<BASEPTR>(nullptr));
}

void CBaseNPCMaker::MakerThink()
{
	if (IsExhausted())
	{
		SetThink(static_cast<BASEPTR>(nullptr));
		return;
	}
	// The value is the number of seconds between attempts, not a rate. The next attempt is set
	// whether or not this one yields a child, so a blocked maker tries again later.
	SetNextThink(CurrentTime() + m_flSpawnFrequency);
	MakeChild();
}

void CBaseNPCMaker::DeathNotice(CBaseEntity *)
{
	--m_nLiveChildren;
	// The last death counts only once the budget is used up; while births remain, a live count of
	// 0 is just a pause.
	if (m_nLiveChildren < 1 && !HasSpawnFlags(kNpcMakerFlagInfiniteChildren) && IsExhausted())
		m_OnAllSpawnedDead.FireOutput(this, this);
}

void CBaseNPCMaker::Enable()
{
	if (IsExhausted())
		return;
	m_bDisabled = false;
	SetThink(&CBaseNPCMaker::MakerThink);
	// Unlike the start in Spawn there is no delay, so the first attempt is due at once.
	SetNextThink(CurrentTime());
}

void CBaseNPCMaker::Disable()
{
	m_bDisabled = true;
	SetThink(static_cast<BASEPTR>(nullptr));
}

void CBaseNPCMaker::InputSpawnNPC(inputparams_t &)
{
	// Neither m_bDisabled nor the timer is consulted, so this makes a child from a disabled maker
	// and leaves the next timed attempt where it was.
	if (!IsExhausted())
		MakeChild();
}

void CBaseNPCMaker::InputEnable(inputparams_t &)
{
	Enable();
}

void CBaseNPCMaker::InputDisable(inputparams_t &)
{
	Disable();
}

void CBaseNPCMaker::InputToggle(inputparams_t &)
{
	if (m_bDisabled)
		Enable();
	else
		Disable();
}

void CBaseNPCMaker::InputSetMaxChildren(inputparams_t &params)
{
	// This replaces the births left. A maker whose think ended on an empty budget stays idle until
	// Enable is called, because only the number changes here.
	m_nMaxNumNPCs = params.value.Int();
}

void CBaseNPCMaker::InputAddMaxChildren(inputparams_t &params)
{
	// The sum stops at the limits of an int instead of overflowing; a negative amount takes births
	// away.
	m_nMaxNumNPCs = SaturatedSum(m_nMaxNumNPCs, params.value.Int());
}

void CBaseNPCMaker::InputSetMaxLiveChildren(inputparams_t &params)
{
	// Children already alive stay when the limit drops below their number; CanMakeChild refuses
	// new ones until enough have died.
	m_nMaxLiveChildren = params.value.Int();
}

void CBaseNPCMaker::InputSetSpawnFrequency(inputparams_t &params)
{
	// An attempt already scheduled keeps its time; the new interval applies from the next
	// MakerThink on.
	m_flSpawnFrequency = params.value.Float();
}
