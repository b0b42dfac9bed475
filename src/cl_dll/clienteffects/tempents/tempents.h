// CTempEnts: the pool of local temporary entities behind ITempEnts. At most
// TEMPENTS_MAX_ACTIVE live at once, in blocks of a fixed-block pool; the
// active list keeps them oldest first. A high-priority allocation on a full
// pool evicts the oldest low-priority entity.
#pragma once

#include "cl_dll/clienteffects/tempents/c_localtempentity.h"
#include "cl_dll/clienteffects/tempents/itempents.h"
#include "ostrum1/containers/mempool.h"
#include "ostrum1/containers/utllinkedlist.h"

constexpr int TEMPENTS_MAX_ACTIVE = 500;
// Shell models of EjectBrass, by shell type.
constexpr int TEMPENTS_SHELL_MODELS = 3;
// Sprites of the sprite muzzle flash.
constexpr int TEMPENTS_FLASH_SPRITES = 4;

class CTempEnts : public ITempEnts
{
public:
	CTempEnts();
	virtual ~CTempEnts();
	CTempEnts(const CTempEnts &) = delete;
	CTempEnts &operator=(const CTempEnts &) = delete;

	void Init() override;
	void Shutdown() override;
	void LevelInit() override;
	void LevelShutdown() override;
	void Update() override;
	void Clear() override;

	void BloodSprite(const Vector &origin, int r, int g, int b, int a, int nModelIndex, int nDropModelIndex,
					 float flSize) override;
	void RicochetSprite(const Vector &origin, const modeldata_t *pModel, float flDuration, float flScale) override;
	void MuzzleFlashAtOrigin(const Vector &origin, const QAngle &angles, int nType, int nEntityIndex,
							 bool bFirstPerson) override;
	void MuzzleFlash(int nType, int nEntityIndex, int nAttachment, bool bFirstPerson) override;
	C_LocalTempEntity *EjectBrass(const Vector &origin, const QAngle &gunAngles, const QAngle &shellAngles,
								  int nType) override;
	C_LocalTempEntity *SpawnTempModel(const modeldata_t *pModel, const Vector &origin, const QAngle &angles,
									  const Vector &velocity, float flLifetime, int nFlags) override;
	void BreakModel(const Vector &origin, const QAngle &angles, const Vector &size, const Vector &velocity,
					float flRandomization, float flLifetime, int nCount, int nModelIndex,
					unsigned char nBreakFlags) override;
	void Bubbles(const Vector &mins, const Vector &maxs, float flHeight, int nModelIndex, int nCount,
				 float flSpeed) override;
	void BubbleTrail(const Vector &start, const Vector &end, float flWaterHeight, int nModelIndex, int nCount,
					 float flSpeed) override;
	void SpriteExplode(C_LocalTempEntity *pTemp, float flScale, int nFlags) override;
	void FizzEffect(const C_BaseEntity *pEntity, int nModelIndex, int nDensity, int nCurrent) override;
	C_LocalTempEntity *DefaultSprite(const Vector &origin, int nSpriteIndex, float flFrameRate) override;
	void SpriteSmoke(C_LocalTempEntity *pTemp, float flScale) override;
	C_LocalTempEntity *TempSprite(const Vector &origin, const Vector &velocity, float flScale, int nModelIndex,
								  int nRenderMode, int nRenderFX, float flAlpha, float flLifetime, int nFlags,
								  const Vector &normal) override;
	void AttachTentToPlayer(int nClient, int nModelIndex, float flHeightOffset, float flLifetime) override;
	void KillAttachedTents(int nClient) override;
	void SpriteSpray(const Vector &origin, const Vector &direction, int nModelIndex, int nCount, int nSpeed,
					 int nNoise) override;
	void SpriteTrail(const Vector &start, const Vector &end, int nModelIndex, int nCount, float flLifetime,
					 float flSize, float flAmplitude, int nRenderAmount, float flSpeed) override;
	void RocketFlare(const Vector &origin) override;
	void IgnoredSlotA(const Vector &origin, const QAngle &angles, int nModelIndex, float flValue) override;
	void IgnoredSlotB(const Vector &origin, const QAngle &angles, int nModelIndex, float flValue,
					  int nFlags) override;
	void PlayBounceSound(C_LocalTempEntity *pTemp, float flDamp) override;
	void PhysicsProp(int nModelIndex, const Vector &origin, const QAngle &angles, const Vector &velocity,
					 int nFlags) override;

	// The living entities, oldest first.
	int ActiveCount() const { return m_ActiveTempEnts.Count(); }
	template <typename Visit> void ForEachActive(Visit visit) const
	{
		for (auto i = m_ActiveTempEnts.Head(); i != m_ActiveTempEnts.InvalidIndex(); i = m_ActiveTempEnts.Next(i))
			visit(m_ActiveTempEnts[i]);
	}

private:
	using TempEntList_t = CUtlLinkedList<C_LocalTempEntity *>;

	C_LocalTempEntity *AllocTempEnt(const Vector &origin, const modeldata_t *pModel);
	C_LocalTempEntity *AllocHighPriorityTempEnt(const Vector &origin, const modeldata_t *pModel);
	// Frees the oldest low-priority entity; false when there is none.
	bool EvictLowPriorityTempEnt();
	void FreeTempEnt(TempEntList_t::IndexType_t nIndex);
	bool AddToRenderLists(C_LocalTempEntity *pTemp);
	// A new entity in a block, appended to the active list; null when the pool has no block.
	C_LocalTempEntity *NewTempEnt(const modeldata_t *pModel);
	void SimulateFrame(float flFrameTime);
	// Eight high-priority flash sprites along the forward axis and a glow.
	void SpriteMuzzleFlash(const Vector &origin, const QAngle &angles);

	CMemoryPool m_TempEntsPool;
	TempEntList_t m_ActiveTempEnts;
	const modeldata_t *m_pSpriteGlowFlash = nullptr;
	const modeldata_t *m_pSpriteMuzzleFlash[TEMPENTS_FLASH_SPRITES] = {};
	const modeldata_t *m_pShells[TEMPENTS_SHELL_MODELS] = {};
	// Counts rendered frames, wrapping at 32.
	int m_nUpdateCounter = 0;
};

// The library's one pool, which g_pTempEnts points to.
CTempEnts &LocalTempEnts();
