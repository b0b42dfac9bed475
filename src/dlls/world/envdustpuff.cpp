/*
 * Turns each "SpawnDust" input into one dust effect at the entity's origin, sent along its forward
 * vector; no state is kept between inputs.
 */
#include "dlls/world/envdustpuff.h"

#include "dlls/effects/effectsserver.h"
#include "game_shared/effects/ieffects.h"
#include "dlls/entities/io/inputparams.h"
#include "dlls/entities/mapload/entityfactory.h"

ENTITY_FACTORY(env_dustpuff, CEnvDustPuff);

DATADESC_BEGIN(CEnvDustPuff)
	DATADESC_KEY(m_flScale, FIELD_FLOAT, "scale"),
	DATADESC_KEY(m_rgbaColor, FIELD_COLOR32, "color"),
	DATADESC_INPUT_HANDLER(FIELD_VOID, "SpawnDust", InputSpawnDust),
DATADESC_END(CEnvDustPuff)

void CEnvDustPuff::InputSpawnDust(inputparams_t &)
{
	// Without the effects interface the input is dropped silently.
	if (!g_pEffects)
		return;
	Vector forward;
	GetVectors(&forward, nullptr, nullptr);
	g_pEffects->Dust(GetAbsOrigin(), forward, m_flScale, m_flSpeed);
}
