// The input's answers from the client mode and the HUD: the input asks the
// current client mode for its key, mouse and command hooks and the HUD manager
// for its key bits and sensitivity.
#pragma once

#include "cl_dll/clientframework/input/inputclientside.h"

class CClientModeInputSide final : public CInputClientSide
{
public:
	int KeyInput(int down, int keynum, const char *pszCurrentBinding) override;
	void CreateMove(float flInputSampleTime, CUserCmd *pCmd) override;
	void OverrideMouseInput(float *pX, float *pY) override;
	int HudKeyBits() override;
	float HudSensitivity() override;
	void ShowScores(bool bShow) override;
	// Prediction's local view angles, set between ticks.
	void SetLocalViewAngles(const float angles[3]) override;
	// A weapon's entity handle, which names it as long as it exists.
	int WeaponHandle(C_BaseCombatWeapon *pWeapon) override;
	bool ResolveWeapon(int handle, int &entindex, int &subtype) override;
};

// The client's one such object, which start-up hands to the input.
CClientModeInputSide &ClientModeInputSide();
