// The client's shadow manager over real client entities and the host's
// engine shadow manager: blobs and silhouettes and the switch between them,
// the light direction, shadows covered by a shadowed ancestor, the queue of
// shadows to place, and flashlights.
#include "../baseentity/engineclientfixture.h"
#include "cl_dll/clientframework/shadows/clientshadowconvars.h"
#include "cl_dll/clientframework/shadows/clientshadowmgr.h"
#include "engine/services/engineshadowmgr.h"

#include <cmath>
#include <string>
#include <vector>

namespace shadowmgrtest
{
namespace
{
using namespace baseentitytest;

// Studio-model casters, with the console's commands, whose shadows fall on the host's engine shadow manager,
// the shadow manager started with silhouettes on.
class ClientShadowMgrTest : public EngineClientEntityTest
{
protected:
	// The engine's shadow manager and the silhouette setting are in place before Init. The model's
	// box is 16 by 16 by 32 units, standing on the origin.
	void SetUp() override
	{
		EngineClientEntityTest::SetUp();
		m_ModelInfo.m_vecRenderMins.Init(-8.0f, -8.0f, 0.0f);
		m_ModelInfo.m_vecRenderMaxs.Init(8.0f, 8.0f, 32.0f);
		g_pShadowMgr = &EngineShadowMgr();
		r_shadowrendertotexture.SetValue(1);
		ClientShadowMgr().Init();
	}
	// The client's manager is shut down while g_pShadowMgr is still set, and the entity fixture
	// goes last. The setting is put back to 1 because some tests switch it off and its value
	// outlives them.
	void TearDown() override
	{
		ClientShadowMgr().LevelShutdownPostEntity();
		ClientShadowMgr().Shutdown();
		r_shadowrendertotexture.SetValue(1);
		g_pShadowMgr = nullptr;
		EngineClientEntityTest::TearDown();
	}
	// An entity at the origin casting its silhouette, its shadow queued.
	C_BaseEntity *Caster(int index)
	{
		C_BaseEntity *pEntity = Networked(index);
		// The model and the dormant state come before the creation update, since the shadow is
		// expected to exist once that update returns.
		pEntity->SetModelIndex(kStudioModel);
		pEntity->SetDormant(false);
		pEntity->OnDataChanged(DATA_UPDATE_CREATED);
		EXPECT_NE(pEntity->m_hShadow, CLIENTSHADOW_INVALID_HANDLE);
		return pEntity;
	}
	// The caster's silhouette given up for a blob (the flag value an entity
	// casting a blob asks with).
	C_BaseEntity *BlobCaster(int index)
	{
		C_BaseEntity *pEntity = Caster(index);
		ClientShadowMgr().DestroyShadow(pEntity->m_hShadow);
		// The new handle replaces the destroyed one at once, so the entity does not keep a dead
		// handle.
		pEntity->m_hShadow =
			ClientShadowMgr().CreateShadow(pEntity->GetRefEHandle(), SHADOW_FLAGS_USE_RENDER_TO_TEXTURE);
		return pEntity;
	}
	// Two kinds of handle are in play: m_hShadow belongs to the client's manager, which maps it to
	// the engine's own handle.
	static ShadowHandle_t EngineOf(const C_BaseEntity *pEntity)
	{
		return ClientShadowMgr().EngineShadow(pEntity->m_hShadow);
	}
	static const ShadowProjection_t &EngineProjection(const C_BaseEntity *pEntity)
	{
		return EngineShadowMgr().ShadowProjection(EngineOf(pEntity));
	}
};

// Compares each component within 0.0001, enough for the rounding of normalised directions.
void ExpectVector(const Vector &actual, const Vector &expected, const char *pszWhat)
{
	EXPECT_NEAR(actual.x, expected.x, 1e-4f) << pszWhat;
	EXPECT_NEAR(actual.y, expected.y, 1e-4f) << pszWhat;
	EXPECT_NEAR(actual.z, expected.z, 1e-4f) << pszWhat;
}

TEST_F(ClientShadowMgrTest, SwitchingSilhouettesOffTurnsThemIntoWholeTextureBlobsFallingStraightDown)
{
	// Not of unit length on purpose: the projection is expected to hold it normalised, about
	// (0.707, 0, -0.707).
	ClientShadowMgr().SetShadowDirection(Vector(1.0f, 0.0f, -1.0f));
	C_BaseEntity *pCaster = Caster(3);
	ClientShadowMgr().PreRender();
	// The engine handle is kept across the switch below: the same engine shadow must turn into a
	// blob, not be replaced by another.
	const ShadowHandle_t hEngine = EngineOf(pCaster);
	ASSERT_EQ(ClientShadowMgr().ShadowKind(pCaster->m_hShadow), SHADOWTYPE_SILHOUETTE);
	EXPECT_EQ(EngineShadowMgr().ShadowUserData(hEngine), pCaster->m_hShadow);
	EXPECT_EQ(EngineShadowMgr().ShadowClipPlanes(hEngine).size(), 3u);
	ExpectVector(EngineProjection(pCaster).m_vecDirection, Vector(1.0f, 0.0f, -1.0f) * (1.0f / std::sqrt(2.0f)),
				 "silhouettes fall along the light");
	// Gives the shadow a part of a texture, so that the return to the whole one can be seen.
	EngineShadowMgr().SetShadowTextureRect(hEngine, 0.25f, 0.25f, 0.125f, 0.125f);

	r_shadowrendertotexture.SetValue(0);
	// The changed setting is followed by a PreRender before the results are checked.
	ClientShadowMgr().PreRender();
	EXPECT_FALSE(ClientShadowMgr().IsRenderToTextureActive());
	EXPECT_EQ(ClientShadowMgr().ShadowKind(pCaster->m_hShadow), SHADOWTYPE_BLOB);
	// As a silhouette the engine shadow carried the client handle here; as a blob it no longer
	// does.
	EXPECT_EQ(EngineShadowMgr().ShadowUserData(hEngine), 0xFFFF);
	const float *pRect = EngineShadowMgr().ShadowTextureRect(hEngine);
	EXPECT_EQ(pRect[0], 0.0f);
	EXPECT_EQ(pRect[1], 0.0f);
	EXPECT_EQ(pRect[2], 1.0f);
	EXPECT_EQ(pRect[3], 1.0f);
	EXPECT_TRUE(EngineShadowMgr().ShadowClipPlanes(hEngine).empty());
	// The light was set aslant above, yet both the reported direction and the projection are now
	// straight down.
	ExpectVector(ClientShadowMgr().GetShadowDirection(), Vector(0.0f, 0.0f, -1.0f), "the reported light");
	ExpectVector(EngineProjection(pCaster).m_vecDirection, Vector(0.0f, 0.0f, -1.0f), "the blob's light");
	EXPECT_EQ(ClientShadowMgr().AtlasTexture(pCaster->m_hShadow), ATLAS_TEXTURE_INVALID);
}

TEST_F(ClientShadowMgrTest, AZeroLightIsStoredAsZeroAndShadowsFallStraightDown)
{
	ClientShadowMgr().SetShadowDirection(Vector(0.0f, 0.0f, 0.0f));
	ExpectVector(ClientShadowMgr().StoredShadowDirection(), Vector(0.0f, 0.0f, 0.0f), "stored");
	C_BaseEntity *pCaster = Caster(3);
	ClientShadowMgr().PreRender();
	ExpectVector(EngineProjection(pCaster).m_vecDirection, Vector(0.0f, 0.0f, -1.0f), "projected");
	// Dividing a zero vector by its length would give NaN, which would spread into the origin and
	// the width.
	EXPECT_TRUE(std::isfinite(EngineProjection(pCaster).m_vecOrigin.x));
	EXPECT_TRUE(std::isfinite(EngineProjection(pCaster).m_flWidth));
}

TEST_F(ClientShadowMgrTest, TheConsoleSetsTheLightColourAndDistanceOnlyWithItsExactWordCounts)
{
	struct Case_t
	{
		std::vector<std::string> m_Words;
		Vector m_vecDirection;
	};
	const float flHalfRoot2 = std::sqrt(0.5f);
	// The cases run in order and build on each other. (3, 0, -4) has length 5 and is stored as
	// (0.6, 0, -0.8); the next two have too few words and must leave that in place. Pitch 45 and
	// yaw 90 point along +y and down, each by 0.707; the last case has a word too many and changes
	// nothing.
	const Case_t cases[] = {{{"r_shadowdir", "0", "0", "0"}, Vector(0.0f, 0.0f, 0.0f)},
							{{"r_shadowdir", "3", "0", "-4"}, Vector(0.6f, 0.0f, -0.8f)},
							{{"r_shadowdir", "1", "1"}, Vector(0.6f, 0.0f, -0.8f)},
							{{"r_shadowdir"}, Vector(0.6f, 0.0f, -0.8f)},
							{{"r_shadowangles", "45", "90", "0"}, Vector(0.0f, flHalfRoot2, -flHalfRoot2)},
							{{"r_shadowangles", "45", "90", "0", "0"}, Vector(0.0f, flHalfRoot2, -flHalfRoot2)}};
	for (const Case_t &c : cases)
	{
		Run(c.m_Words);
		ExpectVector(ClientShadowMgr().StoredShadowDirection(), c.m_vecDirection, c.m_Words[0].c_str());
	}

	C_BaseEntity *pCaster = Caster(3);
	ClientShadowMgr().PreRender();
	// The falloff offset is the part of the projection before the shadow starts to fade, so the
	// difference is the shadow distance: 50 until the console changes it.
	const float flReach = EngineProjection(pCaster).m_flMaxDistance - EngineProjection(pCaster).m_flFalloffOffset;
	EXPECT_FLOAT_EQ(flReach, 50.0f);
	Run({"r_shadowdist", "80"});
	EXPECT_FLOAT_EQ(ClientShadowMgr().ShadowDistance(), 80.0f);
	// No PreRender stands between the command and this check, so the command itself has to place
	// the shadows again.
	EXPECT_FLOAT_EQ(EngineProjection(pCaster).m_flMaxDistance - EngineProjection(pCaster).m_flFalloffOffset, 80.0f)
		<< "every shadow is placed anew";
	// One word too many: the distance stays at 80.
	Run({"r_shadowdist", "90", "1"});
	EXPECT_FLOAT_EQ(ClientShadowMgr().ShadowDistance(), 80.0f);

	Run({"r_shadowcolor", "10", "20", "30"});
	// One word short, so the colour set just before must remain as a whole, not be replaced in
	// part.
	Run({"r_shadowcolor", "40", "50"});
	EXPECT_EQ(ClientShadowMgr().ShadowColor()[0], 10);
	EXPECT_EQ(ClientShadowMgr().ShadowColor()[1], 20);
	EXPECT_EQ(ClientShadowMgr().ShadowColor()[2], 30);
	Run({"r_shadowblobbycutoff", "0.25"});
	EXPECT_FLOAT_EQ(ClientShadowMgr().ShadowCutoffArea(), 0.25f);
}

TEST_F(ClientShadowMgrTest, BlobsCoverTheFootprintPlusTenAndNeverLessThanTen)
{
	struct Case_t
	{
		Vector m_vecMins;
		Vector m_vecMaxs;
		float m_flWidth;
		float m_flHeight;
	};
	// Each side is the box's extent plus 10: 16 gives 26, 40 gives 50, 10 gives 20, and an empty
	// box still gives 10.
	const Case_t cases[] = {{Vector(0, 0, 0), Vector(0, 0, 0), 10.0f, 10.0f},
							{Vector(-8, -8, 0), Vector(8, 8, 32), 26.0f, 26.0f},
							{Vector(-20, -5, 0), Vector(20, 5, 10), 50.0f, 20.0f}};
	// Silhouettes are switched off before the first caster is made, so each shadow below is placed
	// as a blob.
	r_shadowrendertotexture.SetValue(0);
	ClientShadowMgr().PreRender();
	int index = 3;
	for (const Case_t &c : cases)
	{
		// The box is shared by all casters through the model info, so it is set before the new
		// caster is made, and just that caster is checked.
		m_ModelInfo.m_vecRenderMins = c.m_vecMins;
		m_ModelInfo.m_vecRenderMaxs = c.m_vecMaxs;
		C_BaseEntity *pCaster = Caster(index++);
		ClientShadowMgr().PreRender();
		EXPECT_FLOAT_EQ(EngineProjection(pCaster).m_flWidth, c.m_flWidth) << c.m_vecMaxs.x;
		EXPECT_FLOAT_EQ(EngineProjection(pCaster).m_flHeight, c.m_flHeight) << c.m_vecMaxs.x;
		// Straight down, the blob starts above the box's centre by its height.
		ExpectVector(EngineProjection(pCaster).m_vecOrigin,
					 (c.m_vecMins + c.m_vecMaxs) * 0.5f + Vector(0, 0, c.m_vecMaxs.z - c.m_vecMins.z), "origin");
		// The offset is half the box's diagonal plus its height. For the 16 by 16 by 32 box the
		// diagonal is about 39.2, so the offset is about 51.6, and the blob starts at z 16 + 32 =
		// 48.
		EXPECT_FLOAT_EQ(EngineProjection(pCaster).m_flFalloffOffset,
						(c.m_vecMaxs - c.m_vecMins).Length() * 0.5f + (c.m_vecMaxs.z - c.m_vecMins.z))
			<< c.m_vecMaxs.x;
	}
}

TEST_F(ClientShadowMgrTest, AShadowUnderAShadowedAncestorIsSwitchedOff)
{
	C_BaseEntity *pParent = BlobCaster(3);
	C_BaseEntity *pChild = Caster(4);
	// A caster without a parent serves as the control: its shadow must stay on while the child's
	// goes off.
	C_BaseEntity *pLoner = Caster(5);
	// The parent casts a blob and the child a silhouette, so the two kinds differ and the child's
	// shadow must still give way.
	pChild->SetParent(pParent);
	ClientShadowMgr().UpdateAllShadows();
	EXPECT_FALSE(EngineShadowMgr().IsShadowEnabled(EngineOf(pChild)));
	EXPECT_TRUE(EngineShadowMgr().IsShadowEnabled(EngineOf(pParent)));
	EXPECT_TRUE(EngineShadowMgr().IsShadowEnabled(EngineOf(pLoner)));

	pChild->SetParent(nullptr);
	// The shadow is not lost under the parent, just disabled: the same child gets it back at the
	// update after it is detached.
	ClientShadowMgr().UpdateAllShadows();
	EXPECT_TRUE(EngineShadowMgr().IsShadowEnabled(EngineOf(pChild)));
}

TEST_F(ClientShadowMgrTest, ANewShadowIsQueuedOnceAndLeavesTheQueueWhenDestroyed)
{
	C_BaseEntity *pCaster = Caster(3);
	// Copied, because the handle is still asked about after the entity's own member is cleared.
	const ClientShadowHandle_t handle = pCaster->m_hShadow;
	EXPECT_TRUE(ClientShadowMgr().IsQueued(handle));
	// The queue is recorded twice, in the manager and as a flag on the entity; both must change
	// together here and at each later step.
	EXPECT_TRUE(pCaster->IsEFlagSet(ENTFLAG_SHADOW_UPDATE_QUEUED));
	ClientShadowMgr().PreRender();
	EXPECT_FALSE(ClientShadowMgr().IsQueued(handle));
	EXPECT_FALSE(pCaster->IsEFlagSet(ENTFLAG_SHADOW_UPDATE_QUEUED));

	ClientShadowMgr().AddRenderableToDirtyShadowList(pCaster, false);
	EXPECT_TRUE(ClientShadowMgr().IsQueued(handle));
	// Destroyed while still queued: the entry must go with it, or the next PreRender would meet a
	// shadow that no longer exists.
	ClientShadowMgr().DestroyShadow(handle);
	EXPECT_FALSE(ClientShadowMgr().IsQueued(handle));
	EXPECT_FALSE(pCaster->IsEFlagSet(ENTFLAG_SHADOW_UPDATE_QUEUED));
	// The test clears the entity's member itself, so that teardown does not find the dead handle
	// there.
	pCaster->m_hShadow = CLIENTSHADOW_INVALID_HANDLE;
	ClientShadowMgr().PreRender();
	EXPECT_FALSE(ClientShadowMgr().IsShadow(handle));
}

TEST_F(ClientShadowMgrTest, TheFalloffBiasReachesTheEngineShadow)
{
	C_BaseEntity *pCaster = Caster(3);
	ClientShadowMgr().SetFalloffBias(pCaster->m_hShadow, 200);
	EXPECT_EQ(EngineShadowMgr().ShadowFalloffBias(EngineOf(pCaster)), 200);
	// An invalid handle must be ignored and leave the bias of the existing shadow at 200.
	ClientShadowMgr().SetFalloffBias(CLIENTSHADOW_INVALID_HANDLE, 100);
	EXPECT_EQ(EngineShadowMgr().ShadowFalloffBias(EngineOf(pCaster)), 200);
}

TEST_F(ClientShadowMgrTest, ASilhouettesAtlasTextureIsTwiceItsLargestExtentRoundedUp)
{
	struct Case_t
	{
		float m_flHalfExtent;
		int m_nSize;
	};
	// Twice the half extent is the box's width, and twice that is rounded up to a power of two: 16
	// gives 64 exactly, 5 gives 20 and so 32, 3 gives 12 and so 16. 200 would need 800 and stops
	// at 256.
	const Case_t cases[] = {{16.0f, 64}, {5.0f, 32}, {3.0f, 16}, {200.0f, 256}};
	int index = 3;
	for (const Case_t &c : cases)
	{
		// The other two sides are 2 and 1 units long, so the x side decides the size.
		m_ModelInfo.m_vecRenderMins.Init(-c.m_flHalfExtent, -1.0f, 0.0f);
		m_ModelInfo.m_vecRenderMaxs.Init(c.m_flHalfExtent, 1.0f, 1.0f);
		C_BaseEntity *pCaster = Caster(index++);
		// Asked for without a PreRender: the atlas texture must already be there when the shadow
		// has been created.
		const AtlasTextureHandle_t hTexture = ClientShadowMgr().AtlasTexture(pCaster->m_hShadow);
		EXPECT_EQ(ClientShadowMgr().ShadowAtlas().TextureSize(hTexture), c.m_nSize) << c.m_flHalfExtent;
	}
}

TEST_F(ClientShadowMgrTest, AFlashlightProjectsItsFrustumOntoItsTexture)
{
	FlashlightState_t state;
	state.m_vecOrigin.Init(10.0f, 20.0f, 30.0f);
	state.m_vecDirection.Init(0.0f, 1.0f, 0.0f);
	state.m_flNearDistance = 4.0f;
	state.m_flFarDistance = 500.0f;
	state.m_flVerticalFov = 60.0f;
	const ClientShadowHandle_t handle = ClientShadowMgr().CreateFlashlight(state);
	ASSERT_NE(ClientShadowMgr().GetFlashlightState(handle), nullptr);
	const ShadowHandle_t hEngine = ClientShadowMgr().EngineShadow(handle);
	const Matrix4x4 *pProjected = EngineShadowMgr().FlashlightProjection(hEngine);
	ASSERT_NE(pProjected, nullptr);
	Vector farCentre;
	// The point (10, 520, 30) lies on the axis at the far distance: it must land in the middle of
	// the texture, 0.5 by 0.5, at depth 1.
	Matrix4x4TransformPointProjective(*pProjected, state.m_vecOrigin + state.m_vecDirection * 500.0f, farCentre);
	ExpectVector(farCentre, Vector(0.5f, 0.5f, 1.0f), "the far centre");

	// Looking straight down is a case of its own, since the direction is then parallel to the
	// world's vertical axis and cannot be paired with it to find the sideways one.
	state.m_vecDirection.Init(0.0f, 0.0f, -1.0f);
	ClientShadowMgr().UpdateFlashlightState(handle, state);
	// The new state is followed by an explicit update of the projection before the matrix is read.
	ClientShadowMgr().UpdateProjectedTexture(handle, true);
	Vector nearCentre;
	// The matrix is fetched again rather than read through pProjected. The point (10, 20, 26), 4
	// units below the origin, lies at the near distance and must have depth 0.
	Matrix4x4TransformPointProjective(*EngineShadowMgr().FlashlightProjection(hEngine),
									  state.m_vecOrigin + state.m_vecDirection * 4.0f, nearCentre);
	ExpectVector(nearCentre, Vector(0.5f, 0.5f, 0.0f), "straight down, the near centre");
	ClientShadowMgr().DestroyFlashlight(handle);
	EXPECT_EQ(ClientShadowMgr().GetFlashlightState(handle), nullptr);
}
} // namespace
} // namespace shadowmgrtest
