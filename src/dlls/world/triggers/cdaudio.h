// CD audio entities: "trigger_cdaudio" (CTriggerCDAudio) plays its track (its
// "health" key) for player 1 at the first player touch or use and removes
// itself; "target_cdaudio" (CTargetCDAudioRep) plays its track on
// "ChangeCDTrack" for the activating player (player 1 in a one-client game).
#pragma once

#include "dlls/entities/base/pointentities.h"
#include "dlls/world/triggers/basetrigger.h"

struct entityslot_t;

// Tracks 0 to 30 play, -1 pauses; anything else warns with the owner's prefix.
void PlayCDTrack(int track, entityslot_t *pClient, const char *pszWarningPrefix);

class CTriggerCDAudio : public CBaseTrigger
{
public:
	CLASS_ALIASES(CTriggerCDAudio, CBaseTrigger);

	void Spawn() override;
	void Touch(CBaseEntity *pOther) override;
	void Use(CBaseEntity *pActivator, CBaseEntity *pCaller, UseMode_t useType, float value) override;

private:
	void PlayTrack();
};

class CTargetCDAudioRep : public CPointEntity
{
public:
	CLASS_ALIASES(CTargetCDAudioRep, CPointEntity);
	DATADESC_DECLARE();

	void InputChangeCDTrack(inputparams_t &params);

	int m_iTrack = 0;
};
