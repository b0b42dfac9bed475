// CSpriteTrail ("env_spritetrail"): a sprite whose client draws a fading
// ribbon along the path it moves; the server adds the ribbon's widths, life
// and texture length, kept in the units of the 3-D skybox it lives in.
#pragma once

#include "dlls/effects/sprites/sprite.h"

class CSpriteTrail : public CSprite
{
public:
	CLASS_ALIASES(CSpriteTrail, CSprite);
	DATADESC_DECLARE();
	SERVER_NETCLASS_DECLARE();
	PREDDESC_DECLARE();

	static CSpriteTrail *CreateTrail(const char *pszSpriteName, const Vector &origin, bool bAnimate);

	void SetLifeTime(float flLifeTime);
	void SetStartWidth(float flWidth);
	void SetStartWidthVariance(float flWidth);
	void SetEndWidth(float flWidth);
	void SetTextureRes(float flRes);
	void SetMinFadeLength(float flLength);
	// Moves the trail into a skybox of that origin and scale; a scale of 0
	// or less is refused with a warning and leaves the trail as it is.
	void SetSkyboxTransform(const Vector &origin, float flScale);
	bool IsSkyboxScaled() const;

	float m_flLifeTime = 0.0f;
	float m_flStartWidth = 0.0f;
	float m_flEndWidth = -1.0f;
	float m_flStartWidthVariance = 0.0f;
	float m_flTextureRes = 0.0f;
	float m_flMinFadeLength = 0.0f;
	Vector m_vecSkyboxOrigin{0.0f, 0.0f, 0.0f};
	float m_flSkyboxScale = 1.0f;
};
