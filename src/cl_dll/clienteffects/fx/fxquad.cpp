#include "cl_dll/clienteffects/fx/fxquad.h"

#include "cl_dll/clienteffects/fx/fxcalls.h"

namespace
{
void KeepQuadCall(const char *pszRecipe, const QuadEffectRecord &quad)
{
	fxcall_t call;
	call.m_Recipe = pszRecipe;
	call.m_vecOrigin = quad.m_vecOrigin;
	call.m_vecDirection = quad.m_vecNormal;
	call.m_Numbers = {{"start size", quad.m_flStartSize}, {"end size", quad.m_flEndSize},
					  {"size bias", quad.m_flSizeBias},	  {"start alpha", quad.m_flStartAlpha},
					  {"end alpha", quad.m_flEndAlpha},	  {"alpha bias", quad.m_flAlphaBias},
					  {"yaw", quad.m_flYaw},			  {"yaw rate", quad.m_flYawRate},
					  {"r", quad.m_vecColour.x},		  {"g", quad.m_vecColour.y},
					  {"b", quad.m_vecColour.z},		  {"lifetime", quad.m_flLifetime},
					  {"flags", quad.m_nFlags}};
	call.m_Material = quad.m_pszMaterial ? quad.m_pszMaterial : "";
	KeepFxCall(std::move(call));
}
} // namespace

void FX_AddQuad(const QuadEffectRecord &quad)
{
	KeepQuadCall("FX_AddQuad", quad);
}

void FX_SpawnQuad(const Vector &origin, const Vector &normal, float flStartSize, float flEndSize, float flSizeBias,
				  float flStartAlpha, float flEndAlpha, float flAlphaBias, float flYaw, float flYawRate,
				  const Vector &colour, float flLifetime, const char *pszMaterial, int nFlags)
{
	QuadEffectRecord quad;
	quad.m_nFlags = nFlags;
	quad.m_pszMaterial = pszMaterial;
	quad.m_vecOrigin = origin;
	quad.m_vecNormal = normal;
	quad.m_flStartSize = flStartSize;
	quad.m_flEndSize = flEndSize;
	quad.m_flLifetime = flLifetime;
	quad.m_flStartAlpha = flStartAlpha;
	quad.m_flEndAlpha = flEndAlpha;
	quad.m_vecColour = colour;
	quad.m_flYaw = flYaw;
	quad.m_flYawRate = flYawRate;
	quad.m_flSizeBias = flSizeBias;
	quad.m_flAlphaBias = flAlphaBias;
	KeepQuadCall("FX_SpawnQuad", quad);
}
