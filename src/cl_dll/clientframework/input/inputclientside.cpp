/*
 * Supplies the neutral answers the input works with until a derived class overrides them; only
 * StopPitchDrift does real work, passing the request to the view.
 */
#include "cl_dll/clientframework/input/inputclientside.h"

#include "cl_dll/view/viewrender.h"

int CInputClientSide::KeyInput(int, int, const char *)
{
	return 1;
}

void CInputClientSide::CreateMove(float, CUserCmd *) {}
void CInputClientSide::OverrideMouseInput(float *, float *) {}

int CInputClientSide::HudKeyBits()
{
	return 0;
}

float CInputClientSide::HudSensitivity()
{
	return 0.0f;
}

void CInputClientSide::StopPitchDrift()
{
	ViewRender().StopPitchDrift();
}
void CInputClientSide::SetLocalViewAngles(const float[3]) {}
void CInputClientSide::ShowScores(bool) {}

int CInputClientSide::WeaponHandle(C_BaseCombatWeapon *)
{
	return -1;
}

bool CInputClientSide::ResolveWeapon(int, int &, int &)
{
	// The two outputs are left unwritten, so callers must test the result first.
	return false;
}
