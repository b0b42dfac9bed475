/*
 * Reads from the entity's keys which model and debris material to throw, and builds each piece to
 * match. KeyValue has to run before Precache, which loads the named model. CreateGib then makes
 * one piece at a time, copying the shooter's look onto a new gib and setting it on fire when the
 * spawn flag asks for it.
 */
#include "dlls/effects/envshooter.h"

#include "dlls/effects/entityflame.h"
#include "dlls/effects/sprites/sprite.h"
#include "dlls/entities/datadesc/gamestringpool.h"
#include "dlls/entities/mapload/entityfactory.h"
#include "dlls/entities/util/engineservices.h"
#include "dlls/physics/gib.h"
#include "dlls/world/breakables/breakablematerial.h"
#include "game_shared/bloodcolors.h"
#include "qstdlib/strtools.h"

#include <cstdlib>
#include <strings.h>

ENTITY_FACTORY(env_shooter, CEnvShooter);

DATADESC_BEGIN(CEnvShooter)
	DATADESC_KEY(m_nSkin, FIELD_INTEGER, "skin"),
	DATADESC_KEY(m_flGibScale, FIELD_FLOAT, "scale"),
DATADESC_END(CEnvShooter)

namespace
{
// The "shootsounds" values past the four plain materials.
constexpr int SHOOT_SOUNDS_CONCRETE = 4;

// Whether the text holds the sprite extension, in any case.
bool NamesSprite(const char *pszModelName)
{
	return Q_stristr(pszModelName, ".qmt") != nullptr;
}
} // namespace

int CEnvShooter::GibMaterialOfShootSounds(int shootSounds)
{
	switch (shootSounds)
	{
	case 0:
		return BREAKMAT_GLASS;
	case 1:
		return BREAKMAT_WOOD;
	case 2:
		return BREAKMAT_METAL;
	case 3:
		return BREAKMAT_FLESH;
	case SHOOT_SOUNDS_CONCRETE:
		// Concrete's second kind, the one with no break flags of its own.
		return BREAKMAT_ROCK;
	default:
		return BREAKMAT_NO_MATERIAL;
	}
}

bool CEnvShooter::KeyValue(const char *pszKeyName, const char *pszValue)
{
	if (strcasecmp(pszKeyName, "shootmodel") == 0)
	{
		m_bIsSprite = NamesSprite(pszValue);
		m_ModelName = pszValue[0] ? AllocPooledString(pszValue) : STRING_NONE;
		return true;
	}
	if (strcasecmp(pszKeyName, "shootsounds") == 0)
	{
		// Text that is not a number reads as 0, which selects glass.
		m_iGibMaterial = GibMaterialOfShootSounds(std::atoi(pszValue));
		return true;
	}
	return BaseClass::KeyValue(pszKeyName, pszValue);
}

void CEnvShooter::Precache()
{
	m_iGibModelIndex = PrecacheModel(STRING(GetModelName()));
}

CGib *CEnvShooter::CreateGib()
{
	CGib *pGib = CreateEntityOfClass<CGib>("gib");
	if (!pGib)
		return nullptr;
	pGib->Spawn(m_bIsSprite ? "" : STRING(GetModelName()));
	// A frame count of 4 gives a random body from 0 to 3; with 0 or 1 there is nothing to choose
	// and the body is 0.
	pGib->SetBody(m_nMaxGibModelFrame >= 2 ? EngineRandomInt(0, m_nMaxGibModelFrame - 1) : 0);
	pGib->SetBloodColor(DONT_BLEED);
	pGib->m_material = m_iGibMaterial;
	// Copied as they stand at the throw, so a later change to the shooter reaches only later
	// pieces.
	pGib->m_nRenderMode = m_nRenderMode;
	pGib->m_clrRender = m_clrRender;
	pGib->m_nRenderFX = m_nRenderFX;
	pGib->m_nSkin = m_nSkin;
	if (HasSpawnFlags(kGibShooterFlagFlaming))
	{
		// If no flame can be made, the piece is still returned, just not burning.
		if (CEntityFlame *pFlame = CEntityFlame::Create(pGib, false))
			pFlame->SetLifetime(m_flGibLife);
	}
	return pGib;
}
