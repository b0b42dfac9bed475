// CBaseTrigger ("trigger"): the base of every touch volume. It decides which
// entities count (spawn flags and an optional filter entity), keeps the list of
// admitted entities inside, fires "OnStartTouch", "OnEndTouch" and
// "OnEndTouchAll", and is switched by "Enable", "Disable" and "Toggle".
#pragma once

#include "dlls/entities/io/entityoutput.h"
#include "dlls/entities/toggle/basetoggle.h"

#include <vector>

class ConVar;

// Who a trigger admits (spawn flags of every trigger volume).
enum TriggerSpawnFlags_t
{
	// Admits players (state flag FL_PLAYER_CLIENT).
	kTriggerFlagAllowClients = 0x1,
	// Admits non-player characters (state flag FL_CHARACTER_NPC).
	kTriggerFlagAllowNpcs = 0x2,
	// Admits "func_pushable" entities.
	kTriggerFlagAllowPushables = 0x4,
	// Admits physics objects (move type MOVETYPE_QPHYSICS).
	kTriggerFlagAllowPhysics = 0x8,
	// An admitted non-player must be an NPC allied to the player (implies 0x2).
	kTriggerFlagOnlyPlayerAllyNpcs = 0x10,
	// An admitted player must sit in a vehicle (implies 0x1).
	kTriggerFlagOnlyClientsInVehicles = 0x20,
	// Admits every entity, still narrowed by 0x10, 0x20, 0x200 and the filter.
	kTriggerFlagAllowAll = 0x40,
	// An admitted player must not sit in a vehicle (implies 0x1).
	kTriggerFlagOnlyClientsOutOfVehicles = 0x200,
};

// "showtriggers": trigger volumes set up while it is non-zero stay drawn.
extern ConVar showtriggers;

class CBaseFilter;

// Whether a volume with these spawn flags and filter (null for none) admits the
// entity: its kind by the flags, the ally and vehicle limits, then the filter.
bool TriggerAdmits(int spawnFlags, CBaseFilter *pFilter, CBaseEntity *pOther);

class CBaseTrigger : public CBaseToggle
{
public:
	CLASS_ALIASES(CBaseTrigger, CBaseToggle);
	DATADESC_DECLARE();

	void Spawn() override;
	void Activate() override;
	int DrawDebugTextOverlays() override;
	void StartTouch(CBaseEntity *pOther) override;
	void EndTouch(CBaseEntity *pOther) override;

	virtual void InputEnable(inputparams_t &params);
	virtual void InputDisable(inputparams_t &params);
	virtual void InputToggle(inputparams_t &params);
	// Whether the entity counts for this trigger: its kind by the spawn flags,
	// the ally and vehicle limits, then the filter entity.
	virtual bool PassesTriggerFilters(CBaseEntity *pOther);

	// The spawn-time set-up of a trigger volume; every trigger class calls it from its Spawn.
	void InitTrigger();
	bool IsTouching(CBaseEntity *pOther) const;
	void Enable();
	void Disable();
	const std::vector<EHANDLE> &TouchingEntities() const { return m_TouchingList; }

	bool m_bDisabled = false;
	string_t m_iFilterName;
	EHANDLE m_hFilter;
	COutputNoValue m_OnStartTouch;
	COutputNoValue m_OnEndTouch;
	COutputNoValue m_OnEndTouchAll;

protected:
	// Sets or clears the trigger solid flag and lets touches be recomputed.
	void SetTriggerSolid(bool bSolid);

private:
	std::vector<EHANDLE> m_TouchingList;
};
