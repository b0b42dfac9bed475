/*
 * Turns the energy of a scrape into a sound and into dust or sparks, chosen from the properties of
 * the two surfaces. Helpers selected by CLIENT_DLL supply the surface table, the effects and the
 * sound player, so the two public functions read the same in both libraries. Sound and effects are
 * separate calls with thresholds of their own.
 */
#include "game_shared/physics/scrapereports.h"

#include "game_shared/effects/ieffects.h"
#include "interfaces/iqphysicssurfaceprops.h"
#include "ostrum1/mathlib/mathroutines.h"
#ifdef CLIENT_DLL
#include "cl_dll/clienteffects/fx/effectsclient.h"
#include "cl_dll/clientworld/collisionevent.h"
#include "cl_dll/clientworld/physicssystem.h"
#else
#include "dlls/effects/effectsserver.h"
#include "dlls/entities/util/engineservices.h"
#include "dlls/physics/sounds/frictionsounds.h"
#endif

namespace
{
constexpr float SCRAPE_MIN_ENERGY = 75.0f;
// Energy / 15500, squared, is the scrape's volume.
constexpr float SCRAPE_ENERGY_TO_VOLUME = 0.00006451613f;
constexpr float SCRAPE_CONCRETE_DUST_ENERGY = 7840.0f;
constexpr float SCRAPE_DIRT_DUST_ENERGY = 2250.0f;
constexpr float SCRAPE_SPARKS_ENERGY = 25000.0f;

#ifdef CLIENT_DLL
const IQPhysicsSurfaceProps *ScrapeSurfaceTable()
{
	return ClientPhysicsSystem().GetSurfaceProps();
}

IEffects *ScrapeEffects()
{
	return &EffectsClient();
}

void PlayScrapeSound(CBaseEntity *pEntity, IPhysicsObject *pObject, const char *pszSound, float volume)
{
	UpdateFrictionSoundPatch(pEntity, pObject, pszSound, volume);
}
#else
const IQPhysicsSurfaceProps *ScrapeSurfaceTable()
{
	return g_pPhysicsSurfaceProps;
}

IEffects *ScrapeEffects()
{
	return g_pEffects;
}

void PlayScrapeSound(CBaseEntity *pEntity, IPhysicsObject *pObject, const char *pszSound, float volume)
{
	PhysFrictionSound(pEntity, pObject, pszSound, volume);
}
#endif

const surfaceprops_t *ScrapeSurface(int surfaceProps)
{
	const IQPhysicsSurfaceProps *pTable = ScrapeSurfaceTable();
	return pTable ? pTable->GetSurfaceData(surfaceProps) : nullptr;
}

char ScrapeMaterialOf(const surfaceprops_t *pSurface)
{
	// Without a surface the result is '\0', which equals none of the letters tested below, so a
	// missing surface neither silences a scrape nor raises effects.
	return pSurface ? static_cast<char>(pSurface->m_nGameMaterial & 0xFF) : '\0';
}
} // namespace

void PhysScrapeSound(CBaseEntity *pEntity, IPhysicsObject *pObject, float energy, int surfaceProps,
					 int surfacePropsHit)
{
	if (!pEntity || energy < SCRAPE_MIN_ENERGY || surfaceProps < 0)
		return;
	const surfaceprops_t *pSurface = ScrapeSurface(surfaceProps);
	const surfaceprops_t *pHit = ScrapeSurface(surfacePropsHit);
	if (!pSurface || ScrapeMaterialOf(pSurface) == 'X' || ScrapeMaterialOf(pHit) == 'X')
		return;
	unsigned short sound = pSurface->m_nRoughScrapeSound;
	// An unknown hit surface leaves the rough sound in place, since there is no roughness to
	// compare.
	if (pSurface->m_nSmoothScrapeSound && pHit && pHit->m_flRoughnessFactor < pSurface->m_flRoughThreshold)
		sound = pSurface->m_nSmoothScrapeSound;
	// The table needs no null check here: pSurface came out of it.
	const char *pszSound = ScrapeSurfaceTable()->GetString(sound);
	if (!pszSound)
		return;
	// Energy 7750 scales to 0.5 and plays at volume 0.25. Nothing caps the value here, so energy
	// above 15500 hands on a volume above 1.
	const float scaled = energy * SCRAPE_ENERGY_TO_VOLUME;
	PlayScrapeSound(pEntity, pObject, pszSound, scaled * scaled);
}

void PhysScrapeEffect(const Vector &contactPoint, const Vector &velocity, float energy, int surfaceProps,
					  int surfacePropsHit)
{
	IEffects *pEffects = ScrapeEffects();
	if (!pEffects)
		return;
	Vector direction = -velocity;
	VectorNormalize(direction);
	const char hit = ScrapeMaterialOf(ScrapeSurface(surfacePropsHit));
	// Energy 3000 raises dust from 'D' but not from 'C'.
	if ((hit == 'C' && energy >= SCRAPE_CONCRETE_DUST_ENERGY) || (hit == 'D' && energy >= SCRAPE_DIRT_DUST_ENERGY))
		pEffects->Dust(contactPoint, direction, 1.0f, 16.0f);
	const char own = ScrapeMaterialOf(ScrapeSurface(surfaceProps));
	// Independent of the dust test: at energy 30000 'M' on 'C' gives both dust and sparks, 'M' on
	// 'M' sparks alone.
	if (energy > SCRAPE_SPARKS_ENERGY && (own == 'M' || own == 'G') && (hit == 'C' || hit == 'M'))
		pEffects->MetalSparks(contactPoint, direction);
}
