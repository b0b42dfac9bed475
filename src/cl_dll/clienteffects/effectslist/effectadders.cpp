// The adders: each makes one effect and hands it to the effects list.
#include "cl_dll/clienteffects/effectslist/effectslist.h"

#include "cl_dll/clienteffects/fx/fxline.h"
#include "cl_dll/clienteffects/fx/fxquad.h"
#include "cl_dll/clientframework/clientengineservices.h"
#include "interfaces/iqmaterialsystem.h"

#include <new>

namespace
{
constexpr const char *CLIENT_EFFECT_TEXTURES = "ClientEffect textures";

// Gives the effect to the list, or deletes it when there is no list to take it. A null effect is
// harmless on both paths: the list ignores it and delete accepts it.
void AddEffectToList(CClientSideEffect *pEffect)
{
	if (g_pEffectsList)
		g_pEffectsList->AddEffect(pEffect);
	else
		delete pEffect;
}
} // namespace

void AddLineEffect(const LineEffectRecord &lineData)
{
	// The nothrow form yields null instead of an exception when memory runs out, and
	// AddEffectToList copes with null.
	AddEffectToList(new (std::nothrow) CFXLine("Line", lineData));
}

void AddStaticLineEffect(const Vector &start, const Vector &end, float width, float lifetime,
						 const char *pszMaterial, int nFlags)
{
	AddEffectToList(new (std::nothrow) CFXStaticLine("StaticLine", start, end, width, lifetime, pszMaterial, nFlags));
}

void AddDiscreetLineEffect(const Vector &start, const Vector &direction, float velocity, float length,
						   float clipLength, float width, float lifetime, const char *pszMaterial)
{
	// Passes the same debug name as AddLineEffect, so the name alone does not tell the two kinds
	// apart.
	AddEffectToList(new (std::nothrow) CFXDiscreetLine("Line", start, direction, velocity, length, clipLength, width,
													   lifetime, pszMaterial));
}

void AddQuadEffect(const QuadEffectRecord &quadData)
{
	AddEffectToList(new (std::nothrow) CFXQuad(quadData));
}

void AddQuadEffect(const Vector &position, const Vector &normal, float startSize, float endSize, float sizeBias,
				   float startAlpha, float endAlpha, float alphaBias, float yaw, float yawRate, const Vector &colour,
				   float lifetime, const char *pszMaterial, int nFlags)
{
	// The loose values are packed into a record so that both overloads build their quad through
	// the same path.
	QuadEffectRecord quad;
	quad.SetFlags(nFlags);
	quad.SetOrigin(position);
	quad.SetNormal(normal);
	quad.SetSize(startSize, endSize);
	quad.SetSizeBias(sizeBias);
	quad.SetAlpha(startAlpha, endAlpha);
	quad.SetAlphaBias(alphaBias);
	quad.SetYaw(yaw, yawRate);
	quad.SetColour(colour.x, colour.y, colour.z);
	quad.SetLifetime(lifetime);
	quad.SetMaterial(pszMaterial);
	AddQuadEffect(quad);
}

void AddCubeEffect(const Vector &mins, const Vector &maxs, const Vector &colour, float lifetime,
				   const char *pszMaterial)
{
	IQMaterial *pMaterial =
		g_pMaterialSystem ? g_pMaterialSystem->FindMaterial(pszMaterial, CLIENT_EFFECT_TEXTURES, true) : nullptr;
	// The cube is handed a material that already carries a reference taken for it. Without a
	// material system the pointer is null and the cube is still made.
	if (pMaterial)
		pMaterial->IncrementReferenceCount();
	AddEffectToList(new (std::nothrow) FX_Cube(mins, maxs, colour, lifetime, pMaterial));
}

void AddCenteredCubeEffect(const Vector &centre, float halfSize, const Vector &colour, float lifetime,
						   const char *pszMaterial)
{
	// The size is half an edge: centre (10, 0, 0) with 4 gives corners (6, -4, -4) and (14, 4, 4).
	const Vector half(halfSize, halfSize, halfSize);
	AddCubeEffect(centre - half, centre + half, colour, lifetime, pszMaterial);
}
