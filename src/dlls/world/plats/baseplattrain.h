// CBasePlatTrain: the base of lifts, corner trains and track changers: their
// moving loop and arrival sounds with one volume, and the keys they share
// ("lip", "wait", "height", "rotation").
#pragma once

#include "dlls/entities/toggle/basetoggle.h"

class CSoundPatch;

class CBasePlatTrain : public CBaseToggle
{
public:
	CLASS_ALIASES(CBasePlatTrain, CBaseToggle);
	DATADESC_DECLARE();

	// Spawn flag of the plats: a toggle plat, without a trigger volume, that use sends to
	// the top or the bottom. (Trains read this bit as kTrainFlagWaitRetrigger.)
	static constexpr int kPlatFlagToggle = 0x1;

	// "rotation" is the plat-rot's turn in degrees; the rest goes to the base.
	bool KeyValue(const char *pszKeyName, const char *pszValue) override;
	void Precache() override;
	// Removal ends a running movement sound.
	void UpdateOnRemove() override;
	virtual bool IsToggleMode() { return HasSpawnFlags(kPlatFlagToggle); }

	// Starts the moving loop afresh for the players within hearing.
	void StartMovingSound();
	void StopMovingSound();
	// The arrival sound, when there is one, on the channel given.
	void PlayArrivalSound(int channel);

	string_t m_NoiseMoving = STRING_NONE;
	string_t m_NoiseArrived = STRING_NONE;
	CSoundPatch *m_pMovementSound = nullptr;
	float m_volume = 0.0f;

protected:
	// Default sound names and volume, every sound precached.
	void SetupSounds();
	// Numbers from the level that are not finite become 0, with a warning.
	void RefuseNonFiniteKeys();
};
