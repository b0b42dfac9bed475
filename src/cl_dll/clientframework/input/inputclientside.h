// CInputClientSide: what the input asks of the client's other parts: the client
// mode and its local player, the HUD, the view's pitch drift, prediction's view
// angles, the viewport and the entity list's weapons. Each answers here as when
// the part is absent (no client mode, no local player, no HUD); the parts
// install their own answers as they come.
#pragma once

class C_BaseCombatWeapon;
class CUserCmd;

class CInputClientSide
{
public:
	virtual ~CInputClientSide() = default;

	// The client mode's key hook: 1 lets the engine run the key's binding, 0
	// swallows the key. Without a client mode every key goes to the engine.
	virtual int KeyInput(int down, int keynum, const char *pszCurrentBinding);
	// The client mode's create-move hook, which passes the command to the
	// local player; without one the command stays as made.
	virtual void CreateMove(float flInputSampleTime, CUserCmd *pCmd);
	// The client mode's mouse hook (the active weapon may change the motion).
	virtual void OverrideMouseInput(float *pX, float *pY);
	// The HUD manager's key-bit word (BUTTON_HUD1, BUTTON_HUD2) and its
	// sensitivity override, 0 for none.
	virtual int HudKeyBits();
	virtual float HudSensitivity();
	// Stops the view's pitch drift.
	virtual void StopPitchDrift();
	// Prediction's local view angles.
	virtual void SetLocalViewAngles(const float angles[3]);
	// Shows or hides the viewport's "scores" panel; hiding also ends the voice
	// status's selection mode.
	virtual void ShowScores(bool bShow);
	// The weapon's entity handle (-1 for none), and the entity index and
	// subtype of the live weapon a handle resolves to; false when it does not.
	virtual int WeaponHandle(C_BaseCombatWeapon *pWeapon);
	virtual bool ResolveWeapon(int handle, int &entindex, int &subtype);
};
