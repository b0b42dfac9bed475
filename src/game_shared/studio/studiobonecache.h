// CBoneCache: the bone-to-world matrices an entity computed at one time, for
// the bones its bone mask needs (and bone 0), in one block: a header, the
// model-to-cached map, the cached-to-model map and the matrices. The caches
// live in one least-recently-used manager with a budget of 16384 bytes and are
// reached through 32-bit handles that go stale when a cache is evicted.
#pragma once

#include "game_shared/studio/studioheader.h"
#include "ostrum1/mathlib/matrix3x4.h"
#include "ostrum1/resource/resourcelru.h"

#include <cstdint>

// The bone cache manager's budget in bytes.
constexpr unsigned int BONE_CACHE_BUDGET = 16384;

struct bonecacheparams_t
{
	const StudioHeader_t *m_pModel;
	const Matrix3x4 *m_pBoneToWorld; // one per bone of the model
	float m_flCurrentTime;
	int m_nBoneMask;
};

class CBoneCache
{
public:
	// The bytes a block counts: 20 for the header, 2 per model bone and 50 per
	// cached bone, whatever padding the block holds.
	static unsigned int BlockSize(int nBones, int nCached) { return 20u + 2u * nBones + 50u * nCached; }

	// For the manager: the room made before creating, the cache built from the
	// parameters (null without a model), freeing it, its counted size.
	static unsigned int EstimatedSize(const bonecacheparams_t &params);
	static CBoneCache *CreateResource(const bonecacheparams_t &params);
	void DestroyResource();
	unsigned int Size() const { return m_nSize; }
	CBoneCache *GetData() { return this; }

	void Fill(const bonecacheparams_t &params, unsigned int nSize, const std::int16_t *modelToCached,
			  const std::int16_t *cachedToModel, int nCached);
	void StoreBones(const Matrix3x4 *boneToWorld, int nBones, float flTime);
	// Null for a bone that is not cached.
	const Matrix3x4 *CachedMatrix(int nBone) const;
	void CopyOut(Matrix3x4 *boneToWorld) const;
	void CopyOutPointers(const Matrix3x4 **ppBoneToWorld, int nBones) const;
	bool IsFresh(float flNow, float flTolerance) const { return flNow - m_flValidTime <= flTolerance; }

	float m_flValidTime; // -1: stale
	int m_nBoneMask;

private:
	unsigned char *Arrays() { return reinterpret_cast<unsigned char *>(this + 1); }
	const unsigned char *Arrays() const { return reinterpret_cast<const unsigned char *>(this + 1); }
	std::int16_t *ModelToCached() { return reinterpret_cast<std::int16_t *>(Arrays()); }
	const std::int16_t *ModelToCached() const { return reinterpret_cast<const std::int16_t *>(Arrays()); }
	const std::int16_t *CachedToModel() const
	{
		return reinterpret_cast<const std::int16_t *>(Arrays() + m_nCachedToModelOffset);
	}
	Matrix3x4 *Matrices() { return reinterpret_cast<Matrix3x4 *>(Arrays() + m_nMatrixOffset); }
	const Matrix3x4 *Matrices() const { return reinterpret_cast<const Matrix3x4 *>(Arrays() + m_nMatrixOffset); }

	unsigned int m_nSize;
	std::uint16_t m_nCachedBones;
	std::uint16_t m_nMatrixOffset;
	std::uint16_t m_nCachedToModelOffset;
	std::uint16_t m_nModelBones;
};

ResourceHandle_t BoneCache_Create(const bonecacheparams_t &params);
CBoneCache *BoneCache_Find(ResourceHandle_t handle);
void BoneCache_Invalidate(ResourceHandle_t handle);
void BoneCache_Free(ResourceHandle_t handle);
// The bytes the manager holds, for checks of the budget.
unsigned int BoneCache_MemoryUsed();
