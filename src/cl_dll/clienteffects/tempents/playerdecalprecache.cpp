// The materials of the players' spray logos, held from level start to level end.
#include "cl_dll/clienteffects/tempents/c_tedecals.h"

#include "cl_dll/clienteffects/particles/clienteffectprecachesystem.h"
#include "cl_dll/clientframework/clientengineservices.h"
#include "interfaces/iqmaterialsystem.h"
#include "qstdlib/strtools.h"

namespace
{
// Logos "decals/playerlogo01" to "decals/playerlogo64".
constexpr int kPlayerLogos = 64;

class CPlayerLogoMaterials final : public CClientEffect
{
public:
	// Both passes walk the same names, so a reference taken with bPrecache true is given back by
	// the later call with false.
	void Cache(bool bPrecache) override
	{
		if (!g_pMaterialSystem)
			return;
		for (int player = 1; player <= kPlayerLogos; ++player)
		{
			char name[64];
			// The number is padded to two digits, so player 7 gives "decals/playerlogo07", the
			// form PlayerLogoMaterial also asks for.
			Q_snprintf(name, sizeof(name), "decals/playerlogo%2.2d", player);
			IQMaterial *pMaterial = g_pMaterialSystem->FindMaterial(name, "ClientEffect textures", true);
			// A missing logo is skipped without ending the loop, so a gap in the numbers does not
			// stop the later ones.
			if (!pMaterial || pMaterial->IsErrorMaterial())
				continue;
			if (bPrecache)
				pMaterial->IncrementReferenceCount();
			else
				pMaterial->DecrementReferenceCount();
		}
	}
};

CPlayerLogoMaterials g_PlayerLogoMaterials;
} // namespace

CClientEffect &PrecachePlayerDecal()
{
	return g_PlayerLogoMaterials;
}
