// CChangeLevel ("trigger_changelevel"): the volume that takes the player to the
// next map through a landmark both maps share, when the player touches it or on
// "ChangeLevel". Entities left outside the transition hear "OutsideTransition";
// with "g_debug_transitions" the change is only rehearsed and dumped.
#pragma once

#include "dlls/world/levelchangelist.h"
#include "dlls/world/triggers/basetrigger.h"

// Spawn flags of "trigger_changelevel" (it consults none of the trigger base's).
enum ChangeLevelSpawnFlags_t
{
	// Touching does nothing: only the "ChangeLevel" input starts the change.
	kChangeLevelFlagNoTouch = 0x2,
	// On a map started fresh the volume is a solid wall that never triggers.
	kChangeLevelFlagWallOnFreshMap = 0x4,
};

class CChangeLevel : public CBaseTrigger
{
public:
	CLASS_ALIASES(CChangeLevel, CBaseTrigger);
	DATADESC_DECLARE();

	bool KeyValue(const char *pszKeyName, const char *pszValue) override;
	void Spawn() override;
	void Activate() override;
	int Restore(class IRestore &restore) override;
	void TouchChangeLevel(CBaseEntity *pOther);
	void InputChangeLevel(inputparams_t &params);
	void StartLevelChange(CBaseEntity *pActivator);

	char m_szMapName[MAX_TRANSITION_NAME + 1] = {};
	char m_szLandmarkName[MAX_TRANSITION_NAME + 1] = {};
	COutputNoValue m_OnChangeLevel;
	bool m_bTouched = false;

private:
	void NotifyEntitiesOutsideTransition();
	// The change without the change: the transition list built into a scratch
	// save, which prints the dump, then thrown away.
	void RehearseLevelChange();
};
