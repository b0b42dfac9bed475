#include "cl_dll/clientframework/clientmode/clientmodeinput.h"

#include "cl_dll/clientframework/clientmode/iclientmode.h"
#include "cl_dll/hud/hudmanager.h"
#include "cl_dll/hud/iviewport.h"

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
	if (gViewPortInterface)
		gViewPortInterface->ShowPanel("scores", bShow);
}

CClientModeInputSide &ClientModeInputSide()
{
	static CClientModeInputSide s_InputSide;
	return s_InputSide;
}
