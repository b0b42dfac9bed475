// IViewEffects: the screen shakes and screen fades over the player's view. The
// server starts them with the "Shake" and "Fade" user messages; the player's
// view adds the summed shake and the view renderer draws the combined fade.
#pragma once

#include "interfaces/screenfade.h"

class IRestore;
class ISave;
class QAngle;
class Vector;

// The commands of AddShake (the "Shake" message's first byte; any other value
// does nothing).
enum ShakeCommand_t : int
{
	SHAKE_START = 0,
	SHAKE_STOP,
	SHAKE_AMPLITUDE,
	SHAKE_FREQUENCY,
};

class IViewEffects
{
public:
	// Hooks the "Shake" and "Fade" user messages.
	virtual void HookMessages() = 0;
	// Removes every shake, then every fade.
	virtual void ClearAllEffects() = 0;
	// The colour, alpha and blend of the screen fade this frame.
	virtual void GetFadeColor(unsigned char &r, unsigned char &g, unsigned char &b, unsigned char &a,
							  bool &bModulate) = 0;
	// Starts a shake (at most 32 at once), stops all, or changes the amplitude
	// or frequency of the longest one.
	virtual void AddShake(ShakeCommand_t command, float amplitude, float frequency, float duration) = 0;
	virtual void AddFade(const ScreenFade_t &data) = 0;
	virtual void ClearStayOutFades() = 0;
	virtual void ClearFades() = 0;
	// Sums the running shakes for the current time; ended ones are dropped.
	virtual void UpdateShake() = 0;
	// Adds the summed shake, times the scale, to the origin and the roll.
	virtual void ApplyShakeToView(Vector &origin, QAngle &angles, float scale) = 0;
	virtual void SaveEffects(ISave *pSave) = 0;
	// False, with every effect removed, for a block whose counts its bytes cannot hold.
	virtual bool RestoreEffects(IRestore *pRestore) = 0;
	// Drops the ended fades and combines the others.
	virtual void UpdateFade() = 0;

protected:
	~IViewEffects() = default;
};

extern IViewEffects *g_pViewEffects;
