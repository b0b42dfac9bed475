// ITempEnts: the client's pool of local temporary entities (gibs, shells,
// bubbles, sprite sprays and trails, blood and ricochet sprites, sprites on
// players, glow sprites and the sprite parts of muzzle flashes). They never
// come from the server. One object implements it; the rest of the client
// reaches it through g_pTempEnts. Model indices are the engine's model
// indices; a null model or an unknown index creates nothing.
#pragma once

#include "ostrum1/mathlib/vector.h"

class C_BaseEntity;
class C_LocalTempEntity;
struct modeldata_t;

// Behaviour bits of a local temporary entity.
constexpr int LTE_SINE_WAVE = 0x1;
constexpr int LTE_GRAVITY = 0x2;
constexpr int LTE_ROTATE = 0x4;
constexpr int LTE_SLOW_GRAVITY = 0x8;
constexpr int LTE_SMOKE_TRAIL = 0x10;
constexpr int LTE_COLLIDE_WORLD = 0x20;
constexpr int LTE_FLICKER = 0x40;
constexpr int LTE_FADE_OUT = 0x80;
constexpr int LTE_SPRITE_ANIMATE = 0x100;
constexpr int LTE_SPIRAL = 0x400;
constexpr int LTE_SPRITE_CYCLE = 0x800;
constexpr int LTE_COLLIDE_ALL = 0x1000;
constexpr int LTE_PERSIST = 0x2000;
constexpr int LTE_COLLIDE_KILL = 0x4000;
constexpr int LTE_PLAYER_ATTACHMENT = 0x8000;
constexpr int LTE_SPRITE_ANIMATE_LOOP = 0x10000;
constexpr int LTE_GROW = 0x20000;
constexpr int LTE_WIND_BLOWN = 0x200000;
constexpr int LTE_NEVER_DIE = 0x400000;
constexpr int LTE_FADE_BY_NORMAL = 0x800000;
constexpr int LTE_CHANGE_RENDER_ON_COLLIDE = 0x1000000;

class ITempEnts
{
public:
	virtual void Init() = 0;
	virtual void Shutdown() = 0;
	virtual void LevelInit() = 0;
	virtual void LevelShutdown() = 0;
	// Once per rendered frame: moves, animates, fades and frees the entities.
	virtual void Update() = 0;
	// Frees every entity.
	virtual void Clear() = 0;

	// The second model index is not used.
	virtual void BloodSprite(const Vector &origin, int r, int g, int b, int a, int nModelIndex, int nDropModelIndex,
							 float flSize) = 0;
	// The duration is not used: the sprite fades at once.
	virtual void RicochetSprite(const Vector &origin, const modeldata_t *pModel, float flDuration, float flScale) = 0;
	// The entity is named by its client entity index.
	virtual void MuzzleFlashAtOrigin(const Vector &origin, const QAngle &angles, int nType, int nEntityIndex,
									 bool bFirstPerson) = 0;
	virtual void MuzzleFlash(int nType, int nEntityIndex, int nAttachment, bool bFirstPerson) = 0;
	// Shell type 0 pistol, 1 rifle, 2 shotgun; null when "cl_ejectbrass" is 0 or the pool is full.
	virtual C_LocalTempEntity *EjectBrass(const Vector &origin, const QAngle &gunAngles, const QAngle &shellAngles,
										  int nType) = 0;
	virtual C_LocalTempEntity *SpawnTempModel(const modeldata_t *pModel, const Vector &origin, const QAngle &angles,
											  const Vector &velocity, float flLifetime, int nFlags) = 0;
	// A count of 0 takes one piece per 432 square units of the box's faces.
	virtual void BreakModel(const Vector &origin, const QAngle &angles, const Vector &size, const Vector &velocity,
							float flRandomization, float flLifetime, int nCount, int nModelIndex,
							unsigned char nBreakFlags) = 0;
	virtual void Bubbles(const Vector &mins, const Vector &maxs, float flHeight, int nModelIndex, int nCount,
						 float flSpeed) = 0;
	virtual void BubbleTrail(const Vector &start, const Vector &end, float flWaterHeight, int nModelIndex, int nCount,
							 float flSpeed) = 0;
	virtual void SpriteExplode(C_LocalTempEntity *pTemp, float flScale, int nFlags) = 0;
	virtual void FizzEffect(const C_BaseEntity *pEntity, int nModelIndex, int nDensity, int nCurrent) = 0;
	virtual C_LocalTempEntity *DefaultSprite(const Vector &origin, int nSpriteIndex, float flFrameRate) = 0;
	virtual void SpriteSmoke(C_LocalTempEntity *pTemp, float flScale) = 0;
	// Alpha 0..1; a lifetime of 0 lives through the frames plus one second.
	virtual C_LocalTempEntity *TempSprite(const Vector &origin, const Vector &velocity, float flScale, int nModelIndex,
										  int nRenderMode, int nRenderFX, float flAlpha, float flLifetime, int nFlags,
										  const Vector &normal) = 0;
	virtual void AttachTentToPlayer(int nClient, int nModelIndex, float flHeightOffset, float flLifetime) = 0;
	virtual void KillAttachedTents(int nClient) = 0;
	// Noise in percent.
	virtual void SpriteSpray(const Vector &origin, const Vector &direction, int nModelIndex, int nCount, int nSpeed,
							 int nNoise) = 0;
	virtual void SpriteTrail(const Vector &start, const Vector &end, int nModelIndex, int nCount, float flLifetime,
							 float flSize, float flAmplitude, int nRenderAmount, float flSpeed) = 0;
	virtual void RocketFlare(const Vector &origin) = 0;
	// Two operations that take their arguments and do nothing.
	virtual void IgnoredSlotA(const Vector &origin, const QAngle &angles, int nModelIndex, float flValue) = 0;
	virtual void IgnoredSlotB(const Vector &origin, const QAngle &angles, int nModelIndex, float flValue,
							  int nFlags) = 0;
	virtual void PlayBounceSound(C_LocalTempEntity *pTemp, float flDamp) = 0;
	// Flag 0x1 breaks the prop at once.
	virtual void PhysicsProp(int nModelIndex, const Vector &origin, const QAngle &angles, const Vector &velocity,
							 int nFlags) = 0;

protected:
	~ITempEnts() = default;
};

extern ITempEnts *g_pTempEnts;
