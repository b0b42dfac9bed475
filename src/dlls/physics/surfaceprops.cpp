#include "dlls/physics/surfaceprops.h"

#include "dlls/entities/base/baseentity.h"
#include "dlls/entities/util/files.h"
#include "interfaces/iqphysicssurfaceprops.h"
#include "ostrum0/dbg.h"
#include "ostrum1/keyvalues/keyvalues.h"
#include "qstdlib/strtools.h"

namespace
{
constexpr const char *SURFACE_MANIFEST = "scripts/surfaceproperties_manifest.txt";

// Hands one listed file to the table; false, with one line, when it cannot be read.
bool PhysLoadSurfacePropFile(IQPhysicsSurfaceProps *pSurfaceProps, const char *pszFileName)
{
	int length = 0;
	unsigned char *pText = UTIL_LoadFileForMe(pszFileName, &length);
	if (!pText)
	{
		Warning("Unable to load surface prop file '%s' (referenced by manifest file '%s')\n", pszFileName,
				SURFACE_MANIFEST);
		return false;
	}
	pSurfaceProps->ParseSurfaceData(pszFileName, reinterpret_cast<const char *>(pText));
	UTIL_FreeFile(pText);
	return true;
}
} // namespace

bool surfaceprops::Init(IQPhysicsSurfaceProps *pSurfaceProps, IQFileSystem *pFileSystem)
{
	KeyValues *pManifest = new KeyValues(SURFACE_MANIFEST);
	if (!pSurfaceProps || !pManifest->LoadFromFile(pFileSystem, SURFACE_MANIFEST, "GAME"))
	{
		Warning("Unable to load manifest file '%s'\n", SURFACE_MANIFEST);
		pManifest->Destroy();
		return false;
	}
	bool bLoaded = true;
	for (KeyValues *pKey = pManifest->GetFirstSubKey(); pKey && bLoaded; pKey = pKey->GetNextKey())
	{
		if (Q_stricmp(pKey->GetName(), "file") == 0)
			bLoaded = PhysLoadSurfacePropFile(pSurfaceProps, pKey->GetString());
		else
			Warning("surfaceprops::Init:  Manifest '%s' with bogus file type '%s', expecting 'file'\n",
					SURFACE_MANIFEST, pKey->GetName());
	}
	pManifest->Destroy();
	return bLoaded;
}

void surfaceprops::PrecacheSounds(const IQPhysicsSurfaceProps *pSurfaceProps)
{
	if (!pSurfaceProps)
		return;
	for (int index = 0; index < pSurfaceProps->SurfacePropCount(); ++index)
	{
		const surfaceprops_t *pSurface = pSurfaceProps->GetSurfaceData(index);
		if (!pSurface)
			continue;
		for (unsigned short nSound :
			 {pSurface->m_nStepLeft, pSurface->m_nStepRight, pSurface->m_nSoftImpactSound, pSurface->m_nHardImpactSound,
			  pSurface->m_nSmoothScrapeSound, pSurface->m_nRoughScrapeSound, pSurface->m_nBulletImpactSound,
			  pSurface->m_nRollingSound, pSurface->m_nBreakSound, pSurface->m_nStrainSound})
		{
			const char *pszSound = nSound ? pSurfaceProps->GetString(nSound) : nullptr;
			if (pszSound && *pszSound)
				CBaseEntity::PrecacheScriptSound(pszSound);
		}
	}
}
