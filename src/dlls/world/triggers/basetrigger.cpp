/*
 * Decides which entities a trigger volume reacts to, keeps a list of those inside, and fires
 * outputs as they come and go. StartTouch runs the admission test and adds to m_TouchingList;
 * EndTouch works from that list alone. TriggerAdmits is a free function so that triggers not
 * derived from CBaseTrigger can apply the same test. Whether touches happen at all hangs on the
 * solid flag SOLIDFLAG_TRIGGER, which InitTrigger sets from m_bDisabled and the inputs change
 * later.
 */
#include "dlls/world/triggers/basetrigger.h"

#include "dlls/ai/ai_basenpc.h"
#include "dlls/entities/base/debugoverlaybits.h"
#include "dlls/entities/base/entityflags.h"
#include "dlls/entities/debug/debugoverlay.h"
#include "dlls/entities/list/entitylist.h"
#include "dlls/entities/mapload/entityfactory.h"
#include "dlls/player/baseplayer.h"
#include "dlls/world/filters/basefilter.h"
#include "ostrum1/convar/convar.h"

#include <algorithm>

ConVar showtriggers("showtriggers", "0", FCVAR_CHEAT, "Shows trigger brushes");

ENTITY_FACTORY(trigger, CBaseTrigger);

DATADESC_BEGIN(CBaseTrigger)
	DATADESC_KEY(m_bDisabled, FIELD_BOOLEAN, "StartDisabled"),
	DATADESC_KEY(m_iFilterName, FIELD_STRING, "filtername"),
	DATADESC_MEMBER(m_hFilter, FIELD_EHANDLE),
	DATADESC_OUTPUT(m_OnStartTouch, "OnStartTouch"),
	DATADESC_OUTPUT(m_OnEndTouch, "OnEndTouch"),
	DATADESC_OUTPUT(m_OnEndTouchAll, "OnEndTouchAll"),
	DATADESC_INPUT_HANDLER(FIELD_VOID, "Enable", InputEnable),
	DATADESC_INPUT_HANDLER(FIELD_VOID, "Disable", InputDisable),
	DATADESC_INPUT_HANDLER(FIELD_VOID, "Toggle", InputToggle),
DATADESC_END(CBaseTrigger)

void CBaseTrigger::Spawn()
{
	// The ally and vehicle limits only narrow kinds already admitted. Without the matching allow
	// flag, TriggerAdmits would turn the entity away before it reached them, so each limit brings
	// its flag along.
	if (HasSpawnFlags(kTriggerFlagOnlyPlayerAllyNpcs))
		AddSpawnFlags(kTriggerFlagAllowNpcs);
	if (HasSpawnFlags(kTriggerFlagOnlyClientsInVehicles | kTriggerFlagOnlyClientsOutOfVehicles))
		AddSpawnFlags(kTriggerFlagAllowClients);
	BaseClass::Spawn();
}

void CBaseTrigger::InitTrigger()
{
	// Brush-solid on a move parent that is no brush becomes physics-solid there.
	SetSolid(m_pParent.Get() ? SOLIDTYPE_PHYSICS : SOLIDTYPE_BRUSH);
	CollisionProp()->AddSolidFlags(SOLIDFLAG_NOT_SOLID);
	// Both branches set the flag explicitly, so the result does not depend on what it was before.
	if (m_bDisabled)
		CollisionProp()->RemoveSolidFlags(SOLIDFLAG_TRIGGER);
	else
		CollisionProp()->AddSolidFlags(SOLIDFLAG_TRIGGER);
	SetMoveType(MOVETYPE_NONE);
	SetModel(STRING(GetModelName()));
	if (showtriggers.GetInt() == 0)
		AddEffects(EF_HIDDEN);
	m_TouchingList.clear();
	m_TouchingList.shrink_to_fit();
}

void CBaseTrigger::Activate()
{
	if (m_iFilterName != STRING_NONE)
	{
		CBaseEntity *pFilter = gEntList.FindEntityByName(nullptr, STRING(m_iFilterName));
		// A named entity that is no filter gives null here, and TriggerAdmits treats null as no
		// filter.
		m_hFilter = dynamic_cast<CBaseFilter *>(pFilter);
	}
	BaseClass::Activate();
}

int CBaseTrigger::DrawDebugTextOverlays()
{
	int line = BaseClass::DrawDebugTextOverlays();
	if (m_debugOverlays & OVERLAY_TEXT_BIT)
	{
		// Reads the solid flag that governs touching, not m_bDisabled.
		const bool bEnabled = CollisionProp()->IsSolidFlagSet(SOLIDFLAG_TRIGGER);
		DebugDrawEntityText(entindex(), line++, bEnabled ? "State: Enabled" : "State: Disabled", 0.0f, 255, 255,
							255, 255);
	}
	return line;
}

bool TriggerAdmits(int spawnFlags, CBaseFilter *pFilter, CBaseEntity *pOther)
{
	// True when at least one of the given bits is set.
	const auto HasSpawnFlags = [spawnFlags](int flags) { return (spawnFlags & flags) != 0; };
	// One matching kind is enough. A physics-moved func_pushable, for example, gets in with either
	// the pushables or the physics flag.
	const bool bKindAdmitted =
		HasSpawnFlags(kTriggerFlagAllowAll) ||
		(HasSpawnFlags(kTriggerFlagAllowClients) && (pOther->GetFlags() & FL_PLAYER_CLIENT)) ||
		(HasSpawnFlags(kTriggerFlagAllowNpcs) && (pOther->GetFlags() & FL_CHARACTER_NPC)) ||
		(HasSpawnFlags(kTriggerFlagAllowPushables) && pOther->ClassMatches("func_pushable")) ||
		(HasSpawnFlags(kTriggerFlagAllowPhysics) && pOther->GetMoveType() == MOVETYPE_QPHYSICS);
	if (!bKindAdmitted)
		return false;

	if (!pOther->IsPlayer())
	{
		// Only NPCs that like the player pass this limit.
		if (HasSpawnFlags(kTriggerFlagOnlyPlayerAllyNpcs))
		{
			auto *pNPC = dynamic_cast<CAI_BaseNPC *>(pOther);
			if (!pNPC || !pNPC->IsPlayerAlly())
				return false;
		}
	}
	else
	{
		// IsPlayer has been checked above, which the static cast relies on. If both vehicle flags
		// are set, no player passes: one refuses those on foot, the other those riding.
		const bool bInVehicle = static_cast<CBasePlayer *>(pOther)->IsInAVehicle();
		if (HasSpawnFlags(kTriggerFlagOnlyClientsInVehicles) && !bInVehicle)
			return false;
		if (HasSpawnFlags(kTriggerFlagOnlyClientsOutOfVehicles) && bInVehicle)
			return false;
	}

	// The filter comes last and can only refuse; it cannot admit a kind the spawn flags left out.
	return !pFilter || pFilter->PassesFilter(pOther);
}

bool CBaseTrigger::PassesTriggerFilters(CBaseEntity *pOther)
{
	return TriggerAdmits(GetSpawnFlags(), dynamic_cast<CBaseFilter *>(m_hFilter.Get()), pOther);
}

bool CBaseTrigger::IsTouching(CBaseEntity *pOther) const
{
	// Entries are handles, so the entity is wrapped in one to be compared with them.
	const EHANDLE handle(pOther);
	return std::find(m_TouchingList.begin(), m_TouchingList.end(), handle) != m_TouchingList.end();
}

void CBaseTrigger::StartTouch(CBaseEntity *pOther)
{
	if (!PassesTriggerFilters(pOther))
		return;
	// Admission is judged once, on entry. An entity that stops meeting the filter while inside
	// stays listed until its touch ends.
	m_TouchingList.push_back(EHANDLE(pOther));
	m_OnStartTouch.FireOutput(pOther, this);
}

void CBaseTrigger::EndTouch(CBaseEntity *pOther)
{
	// The list is asked instead of the filter, so an entity refused on entry fires nothing on
	// leaving, and an admitted one gets its end output even if the filter would refuse it now.
	const auto entry = std::find(m_TouchingList.begin(), m_TouchingList.end(), EHANDLE(pOther));
	if (entry == m_TouchingList.end())
		return;
	m_TouchingList.erase(entry);
	m_OnEndTouch.FireOutput(pOther, this);

	bool bSomeoneInside = false;
	// Entries whose entity no longer exists are dropped, or they would hold back OnEndTouchAll.
	// Going from the end keeps the unvisited indices valid: with three entries and a dead one at
	// 1, the loop visits 2, erases 1, then visits 0.
	for (int i = static_cast<int>(m_TouchingList.size()) - 1; i >= 0; --i)
	{
		if (m_TouchingList[i].Get())
			bSomeoneInside = true;
		else
			m_TouchingList.erase(m_TouchingList.begin() + i);
	}
	if (!bSomeoneInside)
		m_OnEndTouchAll.FireOutput(pOther, this);
}

void CBaseTrigger::SetTriggerSolid(bool bSolid)
{
	// Enabling an enabled trigger stops here, so touches are worked out again only after a real
	// change.
	if (CollisionProp()->IsSolidFlagSet(SOLIDFLAG_TRIGGER) == bSolid)
		return;
	if (bSolid)
		CollisionProp()->AddSolidFlags(SOLIDFLAG_TRIGGER);
	else
		CollisionProp()->RemoveSolidFlags(SOLIDFLAG_TRIGGER);
	PhysicsTouchTriggers();
}

void CBaseTrigger::Enable()
{
	// m_bDisabled is updated along with the flag because InitTrigger derives the flag from it.
	m_bDisabled = false;
	SetTriggerSolid(true);
}

void CBaseTrigger::Disable()
{
	m_bDisabled = true;
	SetTriggerSolid(false);
}

void CBaseTrigger::InputEnable(inputparams_t &)
{
	Enable();
}

void CBaseTrigger::InputDisable(inputparams_t &)
{
	Disable();
}

void CBaseTrigger::InputToggle(inputparams_t &)
{
	if (CollisionProp()->IsSolidFlagSet(SOLIDFLAG_TRIGGER))
		CollisionProp()->RemoveSolidFlags(SOLIDFLAG_TRIGGER);
	else
		CollisionProp()->AddSolidFlags(SOLIDFLAG_TRIGGER);
	PhysicsTouchTriggers();
}
