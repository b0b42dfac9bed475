// Bone-to-world matrices and the bone cache: chains, masks, block sizes,
// eviction and stale handles.
#include "studioimagepatch.h"

#include "game_shared/studio/studiobonecache.h"
#include "game_shared/studio/studiobonematrices.h"
#include "game_shared/studio/studiopose.h"
#include "ostrum1/mathlib/transform3x4.h"

#include <gtest/gtest.h>

namespace
{
// The two flags are separate bits, so one bone can carry both and a mask can pick out either
// group.
constexpr int BONE_TEST_USED = 0x100;
constexpr int BONE_TEST_CACHED = 0x200;

// A chain of bones, each one unit along x from its parent; every bone has
// BONE_TEST_USED, and the first nCached bones after bone 0 also BONE_TEST_CACHED.
CStudioImage BuildBoneChain(int nBones, int nCached = 0)
{
	CStudioImageBuilder builder("chain");
	// Bone b names b - 1 as its parent, so bone 0 gets -1 and is the root. The second flag goes to
	// bones 1 through nCached. Bone 0 never gets it, which lets the cache tests show that bone 0
	// is stored without matching the mask.
	for (int b = 0; b < nBones; ++b)
		builder.AddBone("b" + std::to_string(b), b - 1, BONE_TEST_USED | ((b >= 1 && b <= nCached) ? BONE_TEST_CACHED : 0));
	CStudioImage image = builder.Build();
	// AddBone is given no position here, so the finished image is patched. The root is offset as
	// well, so with an identity placement bone b has its origin at x = b + 1; bone 3, for
	// instance, is at x = 4.
	for (int b = 0; b < nBones; ++b)
		Writable(image.Header().Bone(b)).m_vecPosition = Vector(1.0f, 0.0f, 0.0f);
	return image;
}

// The translation of a 3x4 matrix is its fourth column; the first three hold the turned axes.
Vector Origin(const Matrix3x4 &m)
{
	return Vector(m[0][3], m[1][3], m[2][3]);
}

// Holds the local pose that goes into the matrix builders and the matrices that come out, sized
// for the largest pose so that any bone number of a model in these tests fits.
struct BonePose
{
	Vector m_Pos[MAX_POSED_BONES];
	Quaternion m_Q[MAX_POSED_BONES];
	Matrix3x4 m_BoneToWorld[MAX_POSED_BONES];

	explicit BonePose(const StudioHeader_t &model)
	{
		Studio_ResetPose(model, m_Pos, m_Q);
		// Fills the output with a marker origin of -7 on each axis, so a matrix that a call left
		// alone can be told from one that it wrote.
		for (Matrix3x4 &m : m_BoneToWorld)
			m = Matrix3x4(0, 0, 0, -7.0f, 0, 0, 0, -7.0f, 0, 0, 0, -7.0f);
	}
	// Works only while no test places a bone at (-7, -7, -7). The chains here run from x = 1
	// upwards, or along y, so they never meet the marker.
	bool Built(int b) const { return Origin(m_BoneToWorld[b]) != Vector(-7.0f, -7.0f, -7.0f); }
};

TEST(StudioBones, BuildingOneBoneBuildsItsChainAndANumberOutsideTheBonesBuildsBoneZero)
{
	CStudioImage image = BuildBoneChain(30);
	const StudioHeader_t &model = image.Header();
	struct Case
	{
		int m_nBone;
		int m_nBuilt; // bones 0 .. m_nBuilt - 1 are built
	};
	// 500, -5 and 30, which is one past the last bone, fall back to bone 0 alone. Bone 4 needs its
	// four ancestors, so five matrices are built. -1 is not treated like -5: it asks for the whole
	// skeleton.
	const Case cases[] = {{500, 1}, {-5, 1}, {30, 1}, {0, 1}, {4, 5}, {-1, 30}};
	for (const Case &c : cases)
	{
		// A new pose for each case restores the markers; otherwise matrices built by an earlier
		// case would count as built in this one.
		BonePose pose(model);
		Studio_BuildBoneMatrices(model, QAngle(0, 0, 0), Vector(0, 0, 5), pose.m_Pos, pose.m_Q, c.m_nBone,
								 pose.m_BoneToWorld, BONE_TEST_USED);
		for (int b = 0; b < 30; ++b)
			EXPECT_EQ(pose.Built(b), b < c.m_nBuilt) << c.m_nBone << " bone " << b;
		// The root's own offset (1, 0, 0) is added to the model origin (0, 0, 5).
		EXPECT_EQ(Origin(pose.m_BoneToWorld[0]), Vector(1, 0, 5)) << c.m_nBone;
	}
	BonePose pose(model);
	// A yaw of 90 turns x into y, so the three unit offsets of bones 0, 1 and 2 add up to y = 3.
	// The comparison allows for rounding in the sine and cosine.
	Studio_BuildBoneMatrices(model, QAngle(0, 90, 0), Vector(0, 0, 0), pose.m_Pos, pose.m_Q, -1, pose.m_BoneToWorld, BONE_TEST_USED);
	EXPECT_NEAR(Origin(pose.m_BoneToWorld[2]).y, 3.0f, 1e-5f);
}

TEST(StudioBones, OnDemandChainsComputeEachBoneOnce)
{
	CStudioImage image = BuildBoneChain(6);
	const StudioHeader_t &model = image.Header();
	BonePose pose(model);
	Matrix3x4 root;
	SetIdentityMatrix3x4(root);
	StudioBoneSet_t computed;
	// The set starts empty and the call records what it builds. Asking for bone 3 adds bones 0 to
	// 3 and leaves 4 and 5 out.
	Studio_ComputeBoneChain(model, root, pose.m_Pos, pose.m_Q, 3, pose.m_BoneToWorld, computed);
	for (int b = 0; b < 6; ++b)
		EXPECT_EQ(computed.Has(b), b <= 3) << b;
	EXPECT_EQ(Origin(pose.m_BoneToWorld[3]), Vector(4, 0, 0));
	// Changes a local position that has already been used. If the chain were computed again, bone
	// 3 would land at x = 1 + 50 + 1 + 1 = 53; since the set already has it, the old x = 4 must
	// remain.
	pose.m_Pos[1] = Vector(50, 0, 0);
	Studio_ComputeBoneChain(model, root, pose.m_Pos, pose.m_Q, 3, pose.m_BoneToWorld, computed);
	EXPECT_EQ(Origin(pose.m_BoneToWorld[3]), Vector(4, 0, 0));
	// A bone number outside the model must not make the call build the rest of the chain, so bone
	// 5 still has its marker.
	Studio_ComputeBoneChain(model, root, pose.m_Pos, pose.m_Q, 99, pose.m_BoneToWorld, computed);
	EXPECT_FALSE(pose.Built(5));
}

// Frees the caches a test made, so the shared manager starts empty for the next.
struct CacheHandles
{
	// Handles are kept rather than cache pointers because a cache may be evicted or freed before
	// the destructor runs. Freeing a stale handle does nothing, so the destructor need not know
	// which caches are left.
	std::vector<ResourceHandle_t> m_Handles;
	~CacheHandles()
	{
		for (ResourceHandle_t handle : m_Handles)
			BoneCache_Free(handle);
	}
	ResourceHandle_t Create(const StudioHeader_t &model, const Matrix3x4 *boneToWorld, int nMask, float flTime = 1.0f)
	{
		m_Handles.push_back(BoneCache_Create({&model, boneToWorld, flTime, nMask}));
		return m_Handles.back();
	}
};

TEST(StudioBoneCache, ABlockCountsItsHeaderBothMapsAndItsMatrices)
{
	// The total covers the whole shared manager, so a cache left by another test would upset the
	// sums below.
	ASSERT_EQ(BoneCache_MemoryUsed(), 0u);
	struct Case
	{
		int m_nBones;
		int m_nCached;
		int m_nMask;
		unsigned int m_nSize;
	};
	// A block takes 20 bytes, 2 for each bone of the model and 50 for each stored bone. The first
	// case stores 11 bones, the 10 masked ones and bone 0. The last stores all three: 20 + 6 + 150
	// = 176.
	const Case cases[] = {
		{40, 10, BONE_TEST_CACHED, 650}, // 20 + 80 + 11 * 50
		{40, 10, 0, 150},			// bone 0 alone
		{3, 2, BONE_TEST_USED, 176},
	};
	for (const Case &c : cases)
	{
		CStudioImage image = BuildBoneChain(c.m_nBones, c.m_nCached);
		BonePose pose(image.Header());
		// Declared inside the loop so that the cache is freed at the end of each case; the total
		// can then be compared with the size of a single block.
		CacheHandles handles;
		const ResourceHandle_t handle = handles.Create(image.Header(), pose.m_BoneToWorld, c.m_nMask);
		const CBoneCache *pCache = BoneCache_Find(handle);
		ASSERT_NE(pCache, nullptr);
		EXPECT_EQ(pCache->Size(), c.m_nSize) << c.m_nBones << " " << c.m_nMask;
		EXPECT_EQ(BoneCache_MemoryUsed(), c.m_nSize);
	}
	EXPECT_EQ(BoneCache_MemoryUsed(), 0u);
}

TEST(StudioBoneCache, ItHoldsTheMaskedBonesMatricesAndNothingForOtherBones)
{
	CStudioImage image = BuildBoneChain(8, 3);
	const StudioHeader_t &model = image.Header();
	BonePose pose(model);
	Studio_BuildBoneMatrices(model, QAngle(0, 0, 0), Vector(0, 0, 0), pose.m_Pos, pose.m_Q, -1, pose.m_BoneToWorld, BONE_TEST_USED);
	CacheHandles handles;
	CBoneCache *pCache = BoneCache_Find(handles.Create(model, pose.m_BoneToWorld, BONE_TEST_CACHED, 2.0f));
	ASSERT_NE(pCache, nullptr);
	// Bone 0 lacks the mask's flag but is stored anyway; 1 and 3 are the first and last flagged
	// bones.
	for (int b : {0, 1, 3})
	{
		ASSERT_NE(pCache->CachedMatrix(b), nullptr) << b;
		EXPECT_EQ(Origin(*pCache->CachedMatrix(b)), Vector(b + 1.0f, 0, 0)) << b;
	}
	// Bones 4 and 7 exist without the flag, while 8, -1 and 500 are not bones of the model. Both
	// kinds answer null.
	for (int b : {4, 7, 8, -1, 500})
		EXPECT_EQ(pCache->CachedMatrix(b), nullptr) << b;

	// The array starts uninitialised, so the copy has to write null for bones without a stored
	// matrix, as the check of bone 5 shows.
	const Matrix3x4 *pointers[8];
	pCache->CopyOutPointers(pointers, 8);
	EXPECT_EQ(pointers[2], pCache->CachedMatrix(2));
	EXPECT_EQ(pointers[5], nullptr);

	// The matrices are valid for time 2.0. At 2.05 they are 0.05 old, within the allowed 0.1; at
	// 2.2 they are 0.2 old.
	EXPECT_TRUE(pCache->IsFresh(2.05f, 0.1f));
	EXPECT_FALSE(pCache->IsFresh(2.2f, 0.1f));
}

TEST(StudioBoneCache, EvictionDestroysOnlyTheLeastRecentlyUsedCache)
{
	ASSERT_EQ(BoneCache_MemoryUsed(), 0u);
	CStudioImage image = BuildBoneChain(40);
	BonePose pose(image.Header());
	CacheHandles handles;
	// Seven caches of 2100 bytes fill 14700 of 16384 bytes.
	std::vector<ResourceHandle_t> created;
	// Each block is 20 + 80 + 40 * 50 = 2100 bytes. After seven, 1684 bytes are left, too few for
	// an eighth without an eviction.
	for (int i = 0; i < 7; ++i)
		created.push_back(handles.Create(image.Header(), pose.m_BoneToWorld, BONE_TEST_USED));
	// Looking a cache up also counts as using it. Without this call created[0] would be the oldest
	// and go first; with it, created[1] is.
	ASSERT_NE(BoneCache_Find(created[0]), nullptr); // now the most recently used
	const ResourceHandle_t newest = handles.Create(image.Header(), pose.m_BoneToWorld, BONE_TEST_USED);
	EXPECT_NE(BoneCache_Find(newest), nullptr);
	EXPECT_EQ(BoneCache_Find(created[1]), nullptr);
	for (int i : {0, 2, 3, 4, 5, 6})
		EXPECT_NE(BoneCache_Find(created[i]), nullptr) << i;
	EXPECT_EQ(BoneCache_MemoryUsed(), 7u * 2100u);
}

TEST(StudioBoneCache, InvalidatedCachesAreStaleAndStaleHandlesAreIgnored)
{
	CStudioImage image = BuildBoneChain(4);
	BonePose pose(image.Header());
	CacheHandles handles;
	const ResourceHandle_t handle = handles.Create(image.Header(), pose.m_BoneToWorld, BONE_TEST_USED, 5.0f);
	BoneCache_Invalidate(handle);
	const CBoneCache *pCache = BoneCache_Find(handle);
	ASSERT_NE(pCache, nullptr);
	EXPECT_EQ(pCache->m_flValidTime, -1.0f);
	// Invalidating sets the valid time to -1, so at time 5 the cache is 6 seconds old. A limit of
	// 5.9 refuses it, but a limit of exactly 6 accepts it: the cache is judged by age alone and
	// the limit is inclusive.
	EXPECT_FALSE(pCache->IsFresh(5.0f, 5.9f));
	EXPECT_TRUE(pCache->IsFresh(5.0f, 6.0f));

	BoneCache_Free(handle);
	EXPECT_EQ(BoneCache_Find(handle), nullptr);
	// The handle just freed is tried along with three numbers that no Create call here returned.
	// Each call must leave the manager usable.
	for (ResourceHandle_t stale : {handle, ResourceHandle_t(0), ResourceHandle_t(0xFFFFFFFF), ResourceHandle_t(0x00010001)})
	{
		BoneCache_Invalidate(stale);
		BoneCache_Free(stale);
		EXPECT_EQ(BoneCache_Find(stale), nullptr) << stale;
	}
	// Calls the function directly, since a refused creation leaves nothing for CacheHandles to
	// free.
	EXPECT_EQ(BoneCache_Create({nullptr, nullptr, 0.0f, 0}), INVALID_RESOURCE_HANDLE);
}
} // namespace

namespace
{
// root, a control bone and a procedural bone, both children of the root.
CStudioImage BuildProcedural(int nType)
{
	CStudioImageBuilder builder("procedural");
	builder.AddBone("root", -1, BONE_TEST_USED);
	builder.AddBone("control", 0, BONE_TEST_USED);
	builder.AddBone("follower", 0, BONE_TEST_USED | BONE_IS_PROCEDURAL);
	CStudioImage image = builder.Build();
	StudioAxisInterp_t axis{};
	axis.m_nControlBone = 1;
	axis.m_nAxis = 0;
	// Identity rotations leave the positions as the only thing that differs between the entries.
	// The positions not set below stay zero, so weight given to a wrong entry would pull the
	// result towards the origin.
	for (Quaternion &q : axis.m_qRotation)
		q = Quaternion(0, 0, 0, 1);
	axis.m_vecPosition[0] = Vector(5, 0, 0); // +x
	axis.m_vecPosition[2] = Vector(0, 7, 0); // +y
	const int nData = AppendStudioRecords(image, std::vector<StudioAxisInterp_t>{axis});
	// The bone is looked up after the append, so the reference cannot be left dangling if
	// appending moves the image. The offset counts from the bone's own record, hence the
	// subtraction.
	StudioBone_t &bone = Writable(image.Header().Bone(2));
	bone.m_nProceduralType = nType;
	bone.m_nProceduralOffset = nData - StudioRecordPosition(image, &bone);
	return image;
}

TEST(StudioBones, AnAxisBoneFollowsItsControlBonesAxis)
{
	struct Case
	{
		int m_nType;
		Matrix3x4 m_Control;
		bool m_bRuns;
		Vector m_Origin;
	};
	// The control bone's x axis is the first column of its matrix. In the first case it points
	// along +x and selects (5, 0, 0); in the second it points along +y and selects (0, 7, 0). Type
	// 9 is not run, so the marker origin stays.
	const Case cases[] = {
		{STUDIO_PROCEDURAL_AXIS_BLEND, Matrix3x4(1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0), true, Vector(5, 0, 0)},
		{STUDIO_PROCEDURAL_AXIS_BLEND, Matrix3x4(0, -1, 0, 0, 1, 0, 0, 0, 0, 0, 1, 0), true, Vector(0, 7, 0)},
		{9, Matrix3x4(1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0), false, Vector(-7, -7, -7)},
	};
	for (const Case &c : cases)
	{
		CStudioImage image = BuildProcedural(c.m_nType);
		BonePose pose(image.Header());
		// With the root at the identity, the follower's world origin equals the position blended
		// from the record.
		SetIdentityMatrix3x4(pose.m_BoneToWorld[0]);
		pose.m_BoneToWorld[1] = c.m_Control;
		EXPECT_EQ(Studio_RunProceduralBone(image.Header(), 2, pose.m_BoneToWorld), c.m_bRuns) << c.m_nType;
		const Vector origin = Origin(pose.m_BoneToWorld[2]);
		for (int i = 0; i < 3; ++i)
			EXPECT_NEAR(origin[i], c.m_Origin[i], 1e-5f) << c.m_nType << " " << i;
	}
	CStudioImage image = BuildProcedural(STUDIO_PROCEDURAL_AXIS_BLEND);
	BonePose pose(image.Header());
	// Bones 0 and 1 exist but are not procedural; 3, -1 and 500 lie outside the model. The caller
	// learns from the false result that no matrix was made.
	for (int nBone : {0, 1, 3, -1, 500})
		EXPECT_FALSE(Studio_RunProceduralBone(image.Header(), nBone, pose.m_BoneToWorld)) << nBone;
}
} // namespace
