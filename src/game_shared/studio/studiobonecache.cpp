/*
 * Keeps posed bone matrices in a single allocation per cache, so that they can be looked up by
 * handle and copied out later. CreateResource picks the bones, allocates the block and has Fill
 * write the header, both maps and the matrices; StoreBones can later refresh the matrices in
 * place. The readers go through the two maps, since matrices are stored by cached number, not
 * model bone number. The BoneCache_ functions share one manager, and pointers into a block last
 * only as long as that block.
 */
#include "game_shared/studio/studiobonecache.h"

#include "game_shared/studio/studiopose.h"
#include "ostrum1/resource/resourcemanager.h"

#include <cstdlib>
#include <cstring>
#include <new>

namespace
{
// The 2 bytes per model bone plus 50 per cached bone that BlockSize counts, so the estimate takes
// every bone as cached.
constexpr unsigned int ESTIMATED_BYTES_PER_BONE = 52;

CResourceManager<CBoneCache, bonecacheparams_t> &Manager()
{
	static CResourceManager<CBoneCache, bonecacheparams_t> s_Manager(BONE_CACHE_BUDGET);
	return s_Manager;
}

bool IsCached(const StudioHeader_t &model, int nBone, int nBoneMask)
{
	return nBone == 0 || (model.Bone(nBone).m_nFlags & nBoneMask);
}

// The block's arrays: both maps, then the matrices at a 4-byte boundary.
std::size_t MatrixOffset(int nBones, int nCached)
{
	// Adding 3 and clearing the low two bits rounds up: 3 model bones and 2 cached take 10 bytes
	// of maps, and the matrices start at 12.
	return (2u * nBones + 2u * nCached + 3u) & ~std::size_t(3);
}
} // namespace

unsigned int CBoneCache::EstimatedSize(const bonecacheparams_t &params)
{
	return params.m_pModel ? Studio_PoseBoneCount(*params.m_pModel) * ESTIMATED_BYTES_PER_BONE : 0u;
}

CBoneCache *CBoneCache::CreateResource(const bonecacheparams_t &params)
{
	if (!params.m_pModel || !params.m_pBoneToWorld)
		return nullptr;
	const StudioHeader_t &model = *params.m_pModel;
	const int nBones = Studio_PoseBoneCount(model);
	// The maps are built on the stack first because the block's size depends on how many bones
	// pass the mask. With bones 0 and 2 of four kept, modelToCached is 0, -1, 1, -1 and
	// cachedToModel is 0, 2.
	std::int16_t modelToCached[MAX_POSED_BONES];
	std::int16_t cachedToModel[MAX_POSED_BONES];
	int nCached = 0;
	for (int i = 0; i < nBones; ++i)
	{
		modelToCached[i] = -1;
		if (!IsCached(model, i, params.m_nBoneMask))
			continue;
		modelToCached[i] = static_cast<std::int16_t>(nCached);
		cachedToModel[nCached++] = static_cast<std::int16_t>(i);
	}
	const std::size_t nBytes = sizeof(CBoneCache) + MatrixOffset(nBones, nCached) + sizeof(Matrix3x4) * nCached;
	void *pBlock = std::malloc(nBytes);
	if (!pBlock)
		return nullptr;
	auto *pCache = new (pBlock) CBoneCache;
	pCache->Fill(params, BlockSize(nBones, nCached), modelToCached, cachedToModel, nCached);
	return pCache;
}

void CBoneCache::DestroyResource()
{
	// The block came from malloc with the object placed in it, so it is destroyed by hand and
	// freed, never deleted.
	this->~CBoneCache();
	std::free(this);
}

void CBoneCache::Fill(const bonecacheparams_t &params, unsigned int nSize, const std::int16_t *modelToCached,
					  const std::int16_t *cachedToModel, int nCached)
{
	const int nBones = params.m_pModel ? Studio_PoseBoneCount(*params.m_pModel) : 0;
	m_flValidTime = params.m_flCurrentTime;
	m_nBoneMask = params.m_nBoneMask;
	m_nSize = nSize;
	m_nModelBones = static_cast<std::uint16_t>(nBones);
	m_nCachedBones = static_cast<std::uint16_t>(nCached);
	// The counts and offsets must be set before the copies below, because the map and matrix
	// accessors compute their addresses from them.
	m_nCachedToModelOffset = static_cast<std::uint16_t>(2 * nBones);
	m_nMatrixOffset = static_cast<std::uint16_t>(MatrixOffset(nBones, nCached));
	std::memcpy(ModelToCached(), modelToCached, sizeof(std::int16_t) * nBones);
	std::memcpy(Arrays() + m_nCachedToModelOffset, cachedToModel, sizeof(std::int16_t) * nCached);
	StoreBones(params.m_pBoneToWorld, nBones, params.m_flCurrentTime);
}

void CBoneCache::StoreBones(const Matrix3x4 *boneToWorld, int nBones, float flTime)
{
	for (int c = 0; c < m_nCachedBones; ++c)
	{
		const int nBone = CachedToModel()[c];
		// A shorter input array leaves the matrices of the bones beyond it as they were.
		if (nBone < nBones)
			Matrices()[c] = boneToWorld[nBone];
	}
	m_flValidTime = flTime;
}

const Matrix3x4 *CBoneCache::CachedMatrix(int nBone) const
{
	if (nBone < 0 || nBone >= m_nModelBones || ModelToCached()[nBone] < 0)
		return nullptr;
	return &Matrices()[ModelToCached()[nBone]];
}

void CBoneCache::CopyOut(Matrix3x4 *boneToWorld) const
{
	// Entries of bones that are not cached keep what the caller had in them.
	for (int c = 0; c < m_nCachedBones; ++c)
		boneToWorld[CachedToModel()[c]] = Matrices()[c];
}

void CBoneCache::CopyOutPointers(const Matrix3x4 **ppBoneToWorld, int nBones) const
{
	for (int i = 0; i < nBones; ++i)
		ppBoneToWorld[i] = nullptr;
	for (int c = 0; c < m_nCachedBones; ++c)
	{
		if (CachedToModel()[c] < nBones)
			ppBoneToWorld[CachedToModel()[c]] = &Matrices()[c];
	}
}

ResourceHandle_t BoneCache_Create(const bonecacheparams_t &params)
{
	return Manager().CreateResource(params);
}

CBoneCache *BoneCache_Find(ResourceHandle_t handle)
{
	return Manager().GetResource_NoLock(handle);
}

void BoneCache_Invalidate(ResourceHandle_t handle)
{
	// The block stays allocated; only its time changes. At time 5 IsFresh then sees an age of 6,
	// too old for a tolerance below 6.
	if (CBoneCache *pCache = BoneCache_Find(handle))
		pCache->m_flValidTime = -1.0f;
}

void BoneCache_Free(ResourceHandle_t handle)
{
	Manager().DestroyResource(handle);
}

unsigned int BoneCache_MemoryUsed()
{
	return Manager().MemoryUsed();
}
