// The materials of the impact recipes, held from level start to level end.
#include "cl_dll/clienteffects/fx/fximpacteffects.h"

#include "cl_dll/clienteffects/particles/clienteffectprecachesystem.h"

namespace
{
CClientEffectMaterials g_ImpactMaterials{"effects/fleck_cement1",		  "effects/fleck_cement2",
										 "effects/fleck_burrower1",		  "effects/fleck_burrower2",
										 "effects/fleck_wood1",			  "effects/fleck_wood2",
										 "effects/blood",				  "effects/blood2",
										 "sprites/bloodspray",			  "particle/particle_noisesphere",
										 "particle/particle_sphere"};
} // namespace

CClientEffect &PrecacheEffectImpacts()
{
	return g_ImpactMaterials;
}
