/*
 * Keeps the fog overlay's material and alpha for other code to read; nothing is drawn here.
 */
#include "cl_dll/clienteffects/screenspacefog.h"

#include "cl_dll/clientframework/clientengineservices.h"
#include "interfaces/iqmaterialsystem.h"

namespace
{
IQMaterial *g_pFogMaterial = nullptr;
float g_flFogAlpha = 0.0f;
} // namespace

void InitScreenSpaceFog()
{
	// Drops the reference from an earlier call, so a repeated start does not leak one.
	ShutdownScreenSpaceFog();
	// An alpha set before this call is lost, whereas ShutdownScreenSpaceFog leaves it alone.
	g_flFogAlpha = 0.0f;
	if (!g_pMaterialSystem)
		return;
	g_pFogMaterial = g_pMaterialSystem->FindMaterial("particle/screenspace_fog", "ClientEffect textures");
	g_pFogMaterial->IncrementReferenceCount();
}

void ShutdownScreenSpaceFog()
{
	if (g_pFogMaterial)
		g_pFogMaterial->DecrementReferenceCount();
	g_pFogMaterial = nullptr;
}

void SetScreenSpaceFogAlpha(float flAlpha)
{
	g_flFogAlpha = flAlpha;
}

float GetScreenSpaceFogAlpha()
{
	return g_flFogAlpha;
}

IQMaterial *GetScreenSpaceFogMaterial()
{
	return g_pFogMaterial;
}
