// The shadow manager's console variables, and the commands that show or set
// the light direction, colour, distance and blob cut-off. A command takes
// exactly the values it shows; any other count of words does nothing.
#include "cl_dll/clientframework/shadows/clientshadowconvars.h"

#include "cl_dll/clientframework/clientengineservices.h"
#include "cl_dll/clientframework/shadows/clientshadowmgr.h"
#include "interfaces/iqengineclient.h"
#include "ostrum0/dbg.h"
#include "ostrum1/mathlib/angleconversion.h"
#include "ostrum1/mathlib/mathconstants.h"
#include "ostrum1/mathlib/mathroutines.h"

#include <cmath>
#include <cstdlib>

ConVar r_shadows("r_shadows", "1");
ConVar r_shadowrendertotexture("r_shadowrendertotexture", "1");
ConVar r_shadowmaxrendered("r_shadowmaxrendered", "32");
ConVar r_flashlightdrawfrustum("r_flashlightdrawfrustum", "0");
ConVar r_flashlightmodels("r_flashlightmodels", "1");

namespace
{
// The command's word count, 0 without an engine.
int ShadowCommandWords()
{
	return g_pEngineClient ? g_pEngineClient->Cmd_Argc() : 0;
}

float ShadowCommandFloat(int nWord)
{
	// Call this only after ShadowCommandWords has returned more than 0, since the engine pointer
	// is used unchecked here. A word that is not a number reads as 0.
	return static_cast<float>(std::atof(g_pEngineClient->Cmd_Argv(nWord)));
}

void ShadowDirCommand()
{
	const int nWords = ShadowCommandWords();
	// The count includes the command's own name, so 1 word shows the direction and 4 carry x, y
	// and z. Without an engine the count is 0 and neither branch runs.
	if (nWords == 1)
	{
		const Vector &direction = ClientShadowMgr().GetShadowDirection();
		Msg("%.2f %.2f %.2f\n", direction.x, direction.y, direction.z);
	}
	else if (nWords == 4)
	{
		ClientShadowMgr().SetShadowDirection(
			Vector(ShadowCommandFloat(1), ShadowCommandFloat(2), ShadowCommandFloat(3)));
	}
}

void ShadowAnglesCommand()
{
	const int nWords = ShadowCommandWords();
	if (nWords == 1)
	{
		QAngle angles;
		// Angles are not stored but worked out from the current direction, so a roll typed earlier
		// does not come back.
		VectorToAngles(ClientShadowMgr().GetShadowDirection(), angles);
		Msg("%.2f %.2f %.2f\n", angles.x, angles.y, angles.z);
	}
	else if (nWords == 4)
	{
		// Turns pitch and yaw in degrees into a direction. Positive pitch points down, hence the
		// minus on z: pitch 90 gives about (0, 0, -1), while pitch 0 with yaw 90 gives about (0,
		// 1, 0). The third value, roll, must be typed to reach 4 words but is not read, since
		// turning about the direction leaves it unchanged.
		const float flPitch = ShadowCommandFloat(1) * DEG2RAD_F;
		const float flYaw = ShadowCommandFloat(2) * DEG2RAD_F;
		const float flAcross = std::cos(flPitch);
		ClientShadowMgr().SetShadowDirection(
			Vector(flAcross * std::cos(flYaw), flAcross * std::sin(flYaw), -std::sin(flPitch)));
	}
}

void ShadowColorCommand()
{
	const int nWords = ShadowCommandWords();
	if (nWords == 1)
	{
		const unsigned char *pColour = ClientShadowMgr().ShadowColor();
		Msg("Shadow color %d %d %d\n", pColour[0], pColour[1], pColour[2]);
	}
	else if (nWords == 4)
	{
		// Each channel runs from 0 to 255; the cast keeps the low eight bits, so 300 is passed on
		// as 44.
		ClientShadowMgr().SetShadowColor(static_cast<unsigned char>(std::atoi(g_pEngineClient->Cmd_Argv(1))),
										 static_cast<unsigned char>(std::atoi(g_pEngineClient->Cmd_Argv(2))),
										 static_cast<unsigned char>(std::atoi(g_pEngineClient->Cmd_Argv(3))));
	}
}

void ShadowDistCommand()
{
	// A single value is taken, so 2 words set the distance, where the direction and colour
	// commands need 4.
	const int nWords = ShadowCommandWords();
	if (nWords == 1)
		Msg("Shadow distance %.2f\n", ClientShadowMgr().ShadowDistance());
	else if (nWords == 2)
		ClientShadowMgr().SetShadowDistance(ShadowCommandFloat(1));
}

void ShadowCutoffCommand()
{
	const int nWords = ShadowCommandWords();
	if (nWords == 1)
		Msg("Cutoff area %.2f\n", ClientShadowMgr().ShadowCutoffArea());
	else if (nWords == 2)
		ClientShadowMgr().SetShadowCutoffArea(ShadowCommandFloat(1));
}
} // namespace

// Showing and setting share one command, so the cheat flag covers reading the value as well as
// changing it.
ConCommand r_shadowdir("r_shadowdir", ShadowDirCommand, "Set shadow direction", FCVAR_CHEAT);
ConCommand r_shadowangles("r_shadowangles", ShadowAnglesCommand, "Set shadow angles", FCVAR_CHEAT);
ConCommand r_shadowcolor("r_shadowcolor", ShadowColorCommand, "Set shadow color", FCVAR_CHEAT);
ConCommand r_shadowdist("r_shadowdist", ShadowDistCommand, "Set shadow distance", FCVAR_CHEAT);
ConCommand r_shadowblobbycutoff("r_shadowblobbycutoff", ShadowCutoffCommand, "some shadow stuff", FCVAR_CHEAT);
