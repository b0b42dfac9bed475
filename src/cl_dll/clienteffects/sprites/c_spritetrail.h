// C_SpriteTrail: the client side of "env_spritetrail" (network class
// "CSpriteTrail"): a sprite that leaves a fading ribbon behind it. Its recent
// positions are kept in a ring of 64 points, recorded 64 times over the
// trail's lifetime when it moved more than 2 units, and drawn oldest first as
// one strip narrowing from the start width to the end width with age. A
// trail in the 3-D sky box keeps its widths and lengths in sky-box units.
#pragma once

#include "cl_dll/clienteffects/sprites/c_sprite.h"

// The points a trail keeps.
constexpr int SPRITE_TRAIL_POINTS = 64;
// Bit of m_nClientFlags on a trail that lives in sky-box space.
constexpr int kClientFlagSkyboxSpace = 0x2;

struct TrailPoint_t
{
	CLASS_ALIASES_ROOT(TrailPoint_t);
	DATADESC_DECLARE();
	virtual ~TrailPoint_t() = default;

	Vector m_vecScreenPos{0.0f, 0.0f, 0.0f};
	float m_flDieTime = 0.0f;
	float m_flTexCoord = 0.0f;
	float m_flWidthVariance = 0.0f;
};

class C_SpriteTrail : public C_Sprite
{
public:
	CLASS_ALIASES(C_SpriteTrail, C_Sprite);
	CLIENT_NETCLASS_DECLARE();
	DATADESC_DECLARE();
	PREDDESC_DECLARE();

	const char *GetClientClassName() override { return "C_SpriteTrail"; }
	const QAngle &GetDrawAngles() override;
	int DrawModel(int flags) override;
	void GetRenderBounds(Vector &mins, Vector &maxs) override;
	void OnPreDataChanged(DataUpdateType_t updateType) override;
	void OnDataChanged(DataUpdateType_t updateType) override;
	void ClientThink() override;

	// Point k counted from the oldest.
	TrailPoint_t *PointAt(int k) { return &m_vecSteps[(m_nFirstStep + k) & (SPRITE_TRAIL_POINTS - 1)]; }
	void RecordPoint();
	void ComputeRenderBounds();
	bool UsesSkyboxSpace() const;

	// Widths and lengths in world units, stored in the trail's sky-box units.
	void SetLifeTime(float flLifeTime) { m_flLifeTime = flLifeTime; }
	void SetStartWidth(float flWidth) { m_flStartWidth = flWidth / m_flSkyboxScale; }
	void SetEndWidth(float flWidth) { m_flEndWidth = flWidth / m_flSkyboxScale; }
	void SetWidthVariance(float flVariance) { m_flStartWidthVariance = flVariance / m_flSkyboxScale; }
	void SetTextureResolution(float flResolution) { m_flTextureRes = flResolution * m_flSkyboxScale; }
	void SetMinFadeLength(float flLength) { m_flMinFadeLength = flLength / m_flSkyboxScale; }
	// A scale of 0 or less is refused.
	void SetSkybox(const Vector &origin, float flScale);

	TrailPoint_t m_vecSteps[SPRITE_TRAIL_POINTS];
	int m_nFirstStep = 0;
	int m_nStepCount = 0;
	float m_flUpdateTime = 0.0f;
	Vector m_vecPrevSkyboxOrigin{0.0f, 0.0f, 0.0f};
	float m_flPrevSkyboxScale = 1.0f;
	Vector m_vecRenderMins{0.0f, 0.0f, 0.0f};
	Vector m_vecRenderMaxs{0.0f, 0.0f, 0.0f};
	float m_flLifeTime = 0.0f;
	float m_flStartWidth = 0.0f;
	float m_flEndWidth = -1.0f;
	float m_flStartWidthVariance = 0.0f;
	float m_flTextureRes = 0.0f;
	float m_flMinFadeLength = 0.0f;
	Vector m_vecSkyboxOrigin{0.0f, 0.0f, 0.0f};
	float m_flSkyboxScale = 1.0f;

private:
	void ConvertPointsToSkybox();
	// Drops the oldest point.
	void DropOldestPoint();
	// The strip's width at a life fraction, before the point's variance.
	float WidthAt(float flLifeFraction) const;
};
