// What a saved game keeps of a sprite trail: its ribbon's settings, its ring
// of points and where the ring stands.
#include "cl_dll/clienteffects/sprites/c_spritetrail.h"

// The points need a description of their own because the trail embeds them as an array. Expiry and
// update times are saved as FIELD_TIME, not as plain floats, so that they are shifted to the clock
// of the restored game. The ring's first index and count must be saved along with the points, or
// PointAt would pick the wrong slots after loading.
DATADESC_BEGIN_ROOT(TrailPoint_t)
	DATADESC_MEMBER(m_vecScreenPos, FIELD_POSITION_VECTOR),
	DATADESC_MEMBER(m_flDieTime, FIELD_TIME),
	DATADESC_MEMBER(m_flTexCoord, FIELD_FLOAT),
	DATADESC_MEMBER(m_flWidthVariance, FIELD_FLOAT),
DATADESC_END(TrailPoint_t)

DATADESC_BEGIN(C_SpriteTrail)
	DATADESC_MEMBER(m_flLifeTime, FIELD_FLOAT),
	DATADESC_MEMBER(m_flStartWidth, FIELD_FLOAT),
	DATADESC_MEMBER(m_flEndWidth, FIELD_FLOAT),
	DATADESC_MEMBER(m_flStartWidthVariance, FIELD_FLOAT),
	DATADESC_MEMBER(m_flTextureRes, FIELD_FLOAT),
	DATADESC_MEMBER(m_flMinFadeLength, FIELD_FLOAT),
	DATADESC_MEMBER(m_vecSkyboxOrigin, FIELD_VECTOR),
	DATADESC_MEMBER(m_flSkyboxScale, FIELD_FLOAT),
	DATADESC_EMBEDDED_ARRAY(m_vecSteps, SPRITE_TRAIL_POINTS),
	DATADESC_MEMBER(m_nFirstStep, FIELD_INTEGER),
	DATADESC_MEMBER(m_nStepCount, FIELD_INTEGER),
	DATADESC_MEMBER(m_flUpdateTime, FIELD_TIME),
	DATADESC_MEMBER(m_vecPrevSkyboxOrigin, FIELD_VECTOR),
	DATADESC_MEMBER(m_flPrevSkyboxScale, FIELD_FLOAT),
	DATADESC_MEMBER(m_vecRenderMins, FIELD_VECTOR),
	DATADESC_MEMBER(m_vecRenderMaxs, FIELD_VECTOR),
DATADESC_END(C_SpriteTrail)
