/*
 * Forwards the input code's questions to whichever object currently answers them: the client mode,
 * the HUD, the viewport, the voice status or prediction. The object keeps no state of its own and
 * looks up the global pointers at each call, so a change of client mode takes effect at once.
 * Weapons cross this boundary as integers, made by WeaponHandle and turned back by ResolveWeapon.
 */
#include "cl_dll/clientframework/clientmode/clientmodeinput.h"

#include "cl_dll/animation/c_basecombatweapon.h"
#include "cl_dll/clientframework/clientmode/iclientmode.h"
#include "cl_dll/clientframework/entitylist/cliententitylist.h"
#include "cl_dll/clientframework/prediction/prediction.h"
#include "cl_dll/hud/hudmanager.h"
#include "cl_dll/hud/voicestatus.h"
#include "cl_dll/viewport/iviewport.h"

// Without a client mode the base class's answer stands in, so the caller still gets a valid
// result.
int CClientModeInputSide::KeyInput(int down, int keynum, const char *pszCurrentBinding)
{
	return g_pClientMode ? g_pClientMode->KeyInput(down, keynum, pszCurrentBinding)
						 : CInputClientSide::KeyInput(down, keynum, pszCurrentBinding);
}

void CClientModeInputSide::CreateMove(float flInputSampleTime, CUserCmd *pCmd)
{
	if (g_pClientMode)
		g_pClientMode->CreateMove(flInputSampleTime, pCmd);
}

void CClientModeInputSide::OverrideMouseInput(float *pX, float *pY)
{
	if (g_pClientMode)
		g_pClientMode->OverrideMouseInput(pX, pY);
}

int CClientModeInputSide::HudKeyBits()
{
	return gHUD.m_iKeyBits;
}

float CClientModeInputSide::HudSensitivity()
{
	return gHUD.m_flMouseSensitivity;
}

void CClientModeInputSide::ShowScores(bool bShow)
{
	if (g_pViewport)
		g_pViewport->ShowPanel("scores", bShow);
	// Hiding the scores also ends the selection of players to block.
	if (!bShow)
		GetVoiceStatus()->StopSquelchMode();
}

void CClientModeInputSide::SetLocalViewAngles(const float angles[3])
{
	if (prediction)
		prediction->SetLocalViewAngles(QAngle(angles[0], angles[1], angles[2]));
}

// pWeapon must not be null. An invalid handle becomes -1, which ResolveWeapon rejects along with
// other negative numbers.
int CClientModeInputSide::WeaponHandle(C_BaseCombatWeapon *pWeapon)
{
	const CEntityHandleBase &handle = pWeapon->GetRefEHandle();
	return handle.IsValid() ? static_cast<int>(handle.ToInt()) : -1;
}

// Writes entindex and subtype only on success; on false the caller's values are untouched.
bool CClientModeInputSide::ResolveWeapon(int handle, int &entindex, int &subtype)
{
	if (handle < 0)
		return false;
	// The low bits hold the entity entry and the rest the serial number. With 12 entry bits, for
	// instance, 0x5003 would mean entry 3, serial 5.
	const CEntityHandleBase weaponHandle(handle & ENT_ENTRY_MASK, handle >> NUM_ENT_ENTRY_BITS);
	// The cast turns both a vanished entity and one that isn't a weapon into null, so one test
	// covers both.
	auto *pWeapon = dynamic_cast<C_BaseCombatWeapon *>(ClientEntityList().GetBaseEntityFromHandle(weaponHandle));
	if (!pWeapon)
		return false;
	entindex = pWeapon->entindex();
	subtype = pWeapon->GetSubType();
	return true;
}

CClientModeInputSide &ClientModeInputSide()
{
	static CClientModeInputSide s_InputSide;
	return s_InputSide;
}
