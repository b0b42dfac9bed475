// The view renderer's console commands: pitch drift on demand, the main
// view's place printed for pasting back, and the cheap water distances.
#include "cl_dll/view/viewrender.h"

#include "cl_dll/clientframework/clientengineservices.h"
#include "cl_dll/view/viewstate.h"
#include "interfaces/iqengineclient.h"
#include "ostrum0/dbg.h"
#include "ostrum1/convar/convar.h"

#include <cstdlib>

namespace
{
void CenterViewCommand()
{
	ViewRender().StartPitchDrift();
}

void SpecPosCommand()
{
	const Vector &origin = MainViewOrigin();
	const QAngle &angles = MainViewAngles();
	// One decimal is printed here against six in getpos, and roll (angles.z) is left out, so the
	// line carries five numbers.
	Warning("spec_goto %.1f %.1f %.1f %.1f %.1f\n", origin.x, origin.y, origin.z, angles.x, angles.y);
}

void GetPosCommand()
{
	const Vector &origin = MainViewOrigin();
	const QAngle &angles = MainViewAngles();
	// No newline ends this call, so the setang text joins it on one console line, as in "setpos
	// 1.000000 2.000000 3.000000;setang 0.000000 90.000000 0.000000". The semicolon lets the
	// pasted line run as two commands.
	Warning("setpos %f %f %f;", origin.x, origin.y, origin.z);
	Warning("setang %f %f %f\n", angles.x, angles.y, angles.z);
}

// Reads the number typed after the command. Argument 0 is the command's own name, so a count below
// 2 means no value was given. On false flValue is left untouched and the caller prints the present
// distance instead.
bool CheapWaterArgument(float &flValue)
{
	if (!g_pEngineClient || g_pEngineClient->Cmd_Argc() < 2)
		return false;
	// atof gives 0 for text that is no number, so "r_cheapwaterstart abc" sets the distance to 0.
	flValue = static_cast<float>(std::atof(g_pEngineClient->Cmd_Argv(1)));
	return true;
}

void CheapWaterStartCommand()
{
	float flDistance = 0.0f;
	if (CheapWaterArgument(flDistance))
	{
		ViewRender().SetCheapWaterStartDistance(flDistance);
		return;
	}
	float flStart = 0.0f;
	float flEnd = 0.0f;
	// The getter fills both distances at once, so a start and an end are both needed though one is
	// printed.
	ViewRender().GetWaterLODParams(flStart, flEnd);
	Warning("r_cheapwaterstart: %f\n", flStart);
}

void CheapWaterEndCommand()
{
	float flDistance = 0.0f;
	if (CheapWaterArgument(flDistance))
	{
		ViewRender().SetCheapWaterEndDistance(flDistance);
		return;
	}
	float flStart = 0.0f;
	float flEnd = 0.0f;
	ViewRender().GetWaterLODParams(flStart, flEnd);
	Warning("r_cheapwaterend: %f\n", flEnd);
}
} // namespace

ConCommand centerview("centerview", CenterViewCommand);
ConCommand spec_pos("spec_pos", SpecPosCommand, "dump position and angles to the console");
ConCommand getpos("getpos", GetPosCommand, "dump position and angles to the console");
ConCommand r_cheapwaterstart("r_cheapwaterstart", CheapWaterStartCommand);
ConCommand r_cheapwaterend("r_cheapwaterend", CheapWaterEndCommand);
