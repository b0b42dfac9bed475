// The console commands of the screen-space passes: the effect table listed,
// effect stage 1 set or switched off, the screen overlay material set or shown.
#include "cl_dll/clientframework/clientengineservices.h"
#include "cl_dll/view/viewrender.h"
#include "cl_dll/view/viewscreeneffects.h"
#include "interfaces/iqengineclient.h"
#include "interfaces/iqmaterialsystem.h"
#include "ostrum0/dbg.h"
#include "ostrum1/convar/convar.h"
#include "qstdlib/strtools.h"

#include <algorithm>
#include <climits>
#include <cstdlib>

namespace
{
// The only stage "shader_set" may change.
constexpr int SHADER_SET_STAGE = 1;

// Zero without an engine, which sends ScreenOverlayCommand down its show-only path.
int ShaderArgumentCount()
{
	return g_pEngineClient ? g_pEngineClient->Cmd_Argc() : 0;
}

const char *ShaderArgument(int n)
{
	return g_pEngineClient ? g_pEngineClient->Cmd_Argv(n) : "";
}

// The argument's leading integer, 0 for none, held to the range of an int.
int ShaderIntegerArgument(int n)
{
	// Where long is wider than int, strtol can return more than an int holds: 4294967297 cast
	// directly would wrap to 1, a valid stage, while the clamp gives 2147483647, which
	// "shader_set" refuses.
	const long nValue = std::strtol(ShaderArgument(n), nullptr, 10);
	return static_cast<int>(std::clamp<long>(nValue, INT_MIN, INT_MAX));
}

void ShaderListCommand()
{
	for (int i = 0; i < SCREEN_EFFECT_COUNT; ++i)
		Msg("%d - %s\n", i, ScreenEffectMaterialName(i));
}

void ShaderSetCommand()
{
	// Text that does not start with a number reads as 0, so "shader_set abc" gets the stage 0
	// answer.
	const int nStage = ShaderIntegerArgument(1);
	const int nIndex = ShaderIntegerArgument(2);
	if (nStage == 0)
	{
		Msg("Stage 0 is currently reserved for tamsel's concentration effect");
		return;
	}
	// SCREEN_EFFECT_OFF passes this test and is dealt with next, so only an index below
	// SCREEN_EFFECT_COUNT goes on to ScreenEffectMaterialName.
	if (nStage != SHADER_SET_STAGE || nIndex < SCREEN_EFFECT_OFF || nIndex >= SCREEN_EFFECT_COUNT)
	{
		Msg("Invalid shader parameters");
		return;
	}
	if (nIndex == SCREEN_EFFECT_OFF)
	{
		Msg("Disabling shader stage %d", nStage);
		SetScreenEffectStage(nStage, SCREEN_EFFECT_OFF);
		return;
	}
	Msg("Setting stage %d to %s", nStage, ScreenEffectMaterialName(nIndex));
	SetScreenEffectStage(nStage, nIndex);
}

void ShaderSobelTransCommand() {}

void ScreenOverlayCommand()
{
	// The count includes the command's own name, so less than 2 means no argument: the overlay is
	// shown and left as it is.
	if (ShaderArgumentCount() < 2)
	{
		IQMaterial *pOverlay = ViewRender().GetScreenOverlayMaterial();
		Warning("r_screenoverlay: %s\n", pOverlay ? pOverlay->GetName() : "off");
		return;
	}
	const char *pszName = ShaderArgument(1);
	if (Q_stricmp(pszName, "off") == 0)
	{
		ViewRender().SetScreenOverlayMaterial(nullptr);
		return;
	}
	IQMaterial *pMaterial =
		g_pMaterialSystem ? g_pMaterialSystem->FindMaterial(pszName, "Other textures", false) : nullptr;
	// A name that finds nothing, or only the error material, clears the overlay. A mistyped name
	// therefore switches off the one in use instead of covering the screen with the error
	// material.
	ViewRender().SetScreenOverlayMaterial(pMaterial && !pMaterial->IsErrorMaterial() ? pMaterial : nullptr);
}
} // namespace

ConCommand shader_list("shader_list", ShaderListCommand, "Print out a list of valid shader indices");
ConCommand shader_set("shader_set", ShaderSetCommand, "Sets the shader for the pass");
ConCommand shader_sobeltrans("shader_sobeltrans", ShaderSobelTransCommand, "Blend from one shader to another");
ConCommand r_screenoverlay("r_screenoverlay", ScreenOverlayCommand, "sets or shows the screen overlay material");
