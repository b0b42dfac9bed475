// The debris an impact throws off the surface it hit, chosen by the surface's
// game-material letter, and "r_drawflecks".
#include "cl_dll/clienteffects/fx/effectsclient.h"
#include "cl_dll/clienteffects/fx/fximpacteffects.h"
#include "cl_dll/clienteffects/fx/fximpacts.h"
#include "cl_dll/clienteffects/fx/fxsparks.h"
#include "ostrum1/convar/convar.h"
#include "qstdlib/random.h"

#include <algorithm>

ConVar r_drawflecks("r_drawflecks", "1");

namespace
{
// Surfaces with any of these flags throw no debris.
constexpr unsigned int kSurfaceFlagsWithoutDebris = 0x0384;
// How far a reflected spark strays on each axis.
constexpr float kSparkStray = 0.2f;
// The strongest impact the recipes are asked for; a record may carry any scale.
constexpr float kMostImpactScale = 64.0f;

// The scale as the whole number the recipes take, 0 for none or nonsense.
int ImpactScale(float scale)
{
	return scale > 0.0f ? static_cast<int>(std::min(scale, kMostImpactScale)) : 0;
}

Vector ReflectedSparkDirection(const Vector &shotDir, const Vector &normal)
{
	Vector reflected = shotDir - normal * (2.0f * shotDir.Dot(normal));
	reflected.x += RandomFloat(-kSparkStray, kSparkStray);
	reflected.y += RandomFloat(-kSparkStray, kSparkStray);
	reflected.z += RandomFloat(-kSparkStray, kSparkStray);
	return reflected;
}
} // namespace

void DoSurfaceImpactEffects(const Vector &origin, const traceresult_t &trace, const Vector &shotDir,
							int gameMaterial, float scale, int flags)
{
	if (trace.m_nSurfaceFlags & kSurfaceFlagsWithoutDebris)
		return;
	const Vector &normal = trace.m_Plane.m_vecNormal;
	const int nScale = ImpactScale(scale);
	switch (gameMaterial)
	{
	case 'A':
		FX_BurrowerImpact(origin, trace);
		break;
	case 'C':
	case 'T':
	case 'W':
		FX_DebrisFlecks(origin, trace, static_cast<char>(gameMaterial), nScale,
						r_drawflecks.GetInt() == 0 || (flags & kImpactNoFlecks));
		break;
	case 'D':
	case 'N':
		FX_DustImpact(origin, trace, nScale);
		break;
	case 'M':
	case 'V':
		FX_MetalSpark(origin, ReflectedSparkDirection(shotDir, normal), normal, nScale);
		break;
	case 'P':
		EffectsClient().Sparks(origin + normal, 1, 1, nullptr);
		break;
	default:
		break;
	}
}
