/*
 * Sends a muzzle flash from the entity's current position and angles each time Fire arrives. Spawn
 * only decides what carries it.
 */
#include "dlls/effects/emitters/envmuzzleflash.h"

#include "dlls/effects/effectsserver.h"
#include "game_shared/effects/ieffects.h"
#include "dlls/entities/animation/baseanimating.h"
#include "dlls/entities/io/inputparams.h"
#include "dlls/entities/mapload/entityfactory.h"

ENTITY_FACTORY(env_muzzleflash, CEnvMuzzleFlash);

DATADESC_BEGIN(CEnvMuzzleFlash)
	DATADESC_KEY(m_flScale, FIELD_FLOAT, "scale"),
	DATADESC_KEY(m_iszParentAttachment, FIELD_STRING, "parentattachment"),
	DATADESC_INPUT_HANDLER(FIELD_VOID, "Fire", InputFire),
DATADESC_END(CEnvMuzzleFlash)

void CEnvMuzzleFlash::Spawn()
{
	if (!HasText(m_iszParentAttachment))
		return;
	CBaseEntity *pParent = GetMoveParent();
	CBaseAnimating *pAnimating = pParent ? pParent->GetBaseAnimating() : nullptr;
	if (!pAnimating)
		return;
	const int attachment = pAnimating->FindAttachment(STRING(m_iszParentAttachment));
	// Attachment 0 means the model has no such attachment; the entity then stays where the level
	// put it.
	if (attachment == 0)
		return;
	SetParent(pAnimating, attachment);
	// With no local offset the entity sits on the attachment, so InputFire reads the attachment's
	// own position and angles.
	SetLocalOrigin(Vector(0.0f, 0.0f, 0.0f));
	SetLocalAngles(QAngle(0.0f, 0.0f, 0.0f));
}

void CEnvMuzzleFlash::InputFire(inputparams_t &)
{
	if (g_pEffects)
		g_pEffects->MuzzleFlash(GetAbsOrigin(), GetAbsAngles(), m_flScale, FLASH_TYPE);
}
