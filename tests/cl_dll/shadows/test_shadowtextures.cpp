// Silhouettes drawn into the shadow atlas: the shadows of the view's leaves,
// largest on screen first, redrawn up to "r_shadowmaxrendered" a frame (brush
// casters free), the rest shown as blobs until their turn and cut by their
// casters' faces again once back; animating casters every frame; a parented
// child inside its ancestor's picture; the texture rectangle half a texel
// inside the fragment; the drawing state put back; and the two proxies of the
// silhouette materials.
#include "../baseentity/baseentityfixture.h"
#include "../leafsystem/leafqueryengineclient.h"
#include "support/tempgamefilesystem.h"

#include "cl_dll/clientframework/shadows/clientshadowconvars.h"
#include "cl_dll/clientframework/shadows/clientshadowmgr.h"
#include "engine/services/engineshadowmgr.h"
#include "engine/services/materialshading.h"
#include "engine/services/materialsystem.h"
#include "engine/services/matrender/matrendercontext.h"
#include "interfaces/iqenginemodel.h"
#include "interfaces/iqmaterialsystem.h"
#include "support/nullrenderview.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace shadowtexturetest
{
namespace
{
using namespace baseentitytest;

// One leaf holding the whole level; boxes are culled while m_bCullBoxes is set.
class COneLeaf final : public IQLevelLeafQuery
{
public:
	int LeafCount() override { return 1; }
	int LeafOfPoint(const Vector &) override { return 0; }
	int ListLeavesInBox(const Vector &, const Vector &, int *pLeaves, int nMax) override { return OnlyLeaf(pLeaves, nMax); }
	int ListLeavesInSphere(const Vector &, float, int *pLeaves, int nMax) override { return OnlyLeaf(pLeaves, nMax); }
	int ListLeavesAlongBox(const Vector &, const Vector &, const Vector &, const Vector &, int *pLeaves,
						   int nMax) override
	{
		return OnlyLeaf(pLeaves, nMax);
	}

private:
	static int OnlyLeaf(int *pLeaves, int nMax)
	{
		// With no room in the list nothing is written and the count is 0. Otherwise leaf 0 is
		// written and 1 returned, whatever box, sphere or sweep was asked about, so the leaf
		// queries never decide which shadows are found.
		if (nMax < 1)
			return 0;
		pLeaves[0] = 0;
		return 1;
	}
};

class CCullingEngineClient final : public leafsystemtest::CLeafQueryEngineClient
{
public:
	explicit CCullingEngineClient(IQLevelLeafQuery &leaves) : CLeafQueryEngineClient(leaves) {}
	// The box itself is ignored: one flag answers for all of them, so a test can put the whole
	// level out of view between two frames.
	bool CullBox(const Vector &, const Vector &) override { return m_bCullBoxes; }
	bool m_bCullBoxes = false;
};

// A silhouette drawing as the model renderer or render view saw it.
struct ShadowDrawing_t
{
	IClientRenderable *m_pRenderable;
	std::string m_Target;
	std::array<int, 4> m_Viewport;
	Matrix4x4 m_View;
};

// Reads the render context at the moment of the call. From inside a draw callback this gives the
// state set up for that silhouette; with a null renderable it is a plain snapshot, taken before
// and after a frame to compare the two.
ShadowDrawing_t DrawingNow(IClientRenderable *pRenderable)
{
	IQMatRenderContext &context = CMatRenderContext::Get();
	ShadowDrawing_t drawing{pRenderable, context.GetRenderTarget(), {}, {}};
	context.GetViewport(drawing.m_Viewport[0], drawing.m_Viewport[1], drawing.m_Viewport[2], drawing.m_Viewport[3]);
	context.GetMatrix(MATRIX_STACK_VIEW, drawing.m_View);
	return drawing;
}

class CShadowModelRender final : public IQEngineModel
{
public:
	int DrawModel(int, IClientRenderable *, int, int, const Vector &, const QAngle &) override { return 0; }
	int DrawModelShadow(IClientRenderable *pRenderable, int) override
	{
		// The state has to be recorded during the call, because the shadow manager puts the
		// target, viewport and matrices back once its silhouettes are done.
		m_Drawn.push_back(DrawingNow(pRenderable));
		return 1;
	}
	void SetFlexWeights(int, const float *, const float *) override {}
	void SetViewTarget(const Vector &) override {}
	void ForcedMaterialOverride(IQMaterial *) override {}
	ModelInstanceHandle_t CreateInstance(IClientRenderable *) override { return MODEL_INSTANCE_INVALID; }
	void DestroyInstance(ModelInstanceHandle_t) override {}
	bool ChangeInstance(ModelInstanceHandle_t, IClientRenderable *) override { return false; }
	void AddDecal(ModelInstanceHandle_t, const raydesc_t &, const Vector &, int, int, bool, int) override {}
	void RemoveAllDecals(ModelInstanceHandle_t) override {}
	void RecomputeStaticLighting(ModelInstanceHandle_t) override {}

	std::vector<ShadowDrawing_t> m_Drawn;
};

class CShadowRenderView final : public CNullRenderView
{
public:
	// Brush silhouettes arrive here rather than at the model renderer. They go into a list of
	// their own, so ComputeFrame does not return them and their order among the studio models is
	// not recorded.
	void DrawBrushModelShadow(IClientRenderable *pRenderable) override { m_Drawn.push_back(DrawingNow(pRenderable)); }
	std::vector<ShadowDrawing_t> m_Drawn;
};

// A caster whose shadow bounds are a box of that half-width (and twice as
// tall), casting its silhouette whatever its model.
class CSizedCaster final : public C_BaseEntity
{
public:
	// The bounds follow m_flHalfWidth at the time of asking: 16 gives a box from (-16, -16, 0) to
	// (16, 16, 32). The width therefore has to be set before the shadow is made and projected.
	void GetShadowRenderBounds(Vector &mins, Vector &maxs, ShadowType_t) override
	{
		mins.Init(-m_flHalfWidth, -m_flHalfWidth, 0.0f);
		maxs.Init(m_flHalfWidth, m_flHalfWidth, 2.0f * m_flHalfWidth);
	}
	ShadowType_t ShadowCastType() override { return SHADOWTYPE_SILHOUETTE; }
	float m_flHalfWidth = 8.0f;
};

constexpr int kFrameWidth = 640;
constexpr int kFrameHeight = 480;
// The user data of an engine shadow while it shows the blob. With a silhouette the same field
// holds the client shadow handle.
constexpr unsigned short kBlobUserData = 0xFFFF;

// Silhouette shadows on, over the host's material system, render context and
// engine shadow manager, the level one leaf; the model renderer and render view
// record each silhouette drawn.
class ShadowTexturesTest : public BaseEntityTest
{
protected:
	void SetUp() override
	{
		BaseEntityTest::SetUp();
		// Recorded before the first global is replaced. The values fill SavedServices_t by
		// position, so this list and the order of its fields have to stay the same.
		m_Saved = {g_pEngineClient, g_pMaterialSystem, g_pShadowMgr, g_pModelRender, g_pRenderView};
		g_pEngineClient = &m_Engine;
		ClientLeafSystem().LevelInitPreEntity();
		// The material files are on disk before the material system gets the file system and
		// before the manager's Init at the end, so a lookup made by either can find them.
		for (const char *pszName : {"decals/simpleshadow", "decals/rendershadow", "decals/rendermodelshadow"})
			WriteMaterial(pszName, "\"$basetexture\" \"particle/screenspace_fog\"\n");
		m_Materials.SetFileSystem(m_FileSystem.Get());
		m_Materials.SetClientFactory(CreateInterface);
		g_pMaterialSystem = &m_Materials;
		CMatRenderContext::Get().RestoreDevice();
		CMatRenderContext::Get().SetScreenSize(kFrameWidth, kFrameHeight);
		g_pShadowMgr = &EngineShadowMgr();
		g_pModelRender = &m_Models;
		g_pRenderView = &m_RenderView;
		// Switched on ahead of Init, so the manager already starts with silhouettes enabled.
		r_shadowrendertotexture.SetValue(1);
		ClientShadowMgr().Init();
	}
	void TearDown() override
	{
		// The manager is shut down while the test's material system, engine shadow manager and
		// render view are still in the globals; the saved ones return afterwards.
		ClientShadowMgr().LevelShutdownPostEntity();
		ClientShadowMgr().Shutdown();
		// The tests change this limit and the variable outlives them, so it is set back to 32 for
		// tests that rely on it without setting it.
		r_shadowmaxrendered.SetValue(32);
		CMatRenderContext::Get().RestoreDevice();
		m_Materials.SetClientFactory(nullptr);
		ClientLeafSystem().LevelShutdownPostEntity();
		g_pEngineClient = m_Saved.m_pEngineClient;
		g_pMaterialSystem = m_Saved.m_pMaterialSystem;
		g_pShadowMgr = m_Saved.m_pShadowMgr;
		g_pModelRender = m_Saved.m_pModelRender;
		g_pRenderView = m_Saved.m_pRenderView;
		BaseEntityTest::TearDown();
	}

	void WriteMaterial(const std::string &name, const std::string &body) const
	{
		// The name is a path below "materials": "test/worldshadow" becomes
		// materials/test/worldshadow.qmt, and missing directories are created first.
		const std::filesystem::path path = m_FileSystem.GameDir() / "materials" / (name + ".qmt");
		std::filesystem::create_directories(path.parent_path());
		// The body goes straight between the braces, so it must end in a newline of its own. The
		// stream is a temporary that closes at the end of the statement, which leaves the file
		// complete for the next FindMaterial.
		std::ofstream(path, std::ios::binary) << "\"UnlitGeneric\"\n{\n" << body << "}\n";
	}
	// A caster of the model and size with its shadow placed in the leaf.
	CSizedCaster *Caster(int index, float flHalfWidth, int nModel = kStudioModel)
	{
		auto *pCaster = Networked<CSizedCaster>(index);
		// Size and model are set before OnDataChanged, which is where the shadow comes from: the
		// handle must be valid right after it. PreRender then has the new shadow to work on before
		// a frame is computed.
		pCaster->m_flHalfWidth = flHalfWidth;
		pCaster->SetModelIndex(nModel);
		pCaster->SetDormant(false);
		pCaster->OnDataChanged(DATA_UPDATE_CREATED);
		EXPECT_NE(pCaster->m_hShadow, CLIENTSHADOW_INVALID_HANDLE);
		ClientShadowMgr().PreRender();
		return pCaster;
	}
	// The silhouettes of frame nFrame computed for the one leaf; the
	// renderables drawn by the model renderer, in order.
	std::vector<IClientRenderable *> ComputeFrame(int nFrame)
	{
		// The frame number matters: a shadow is listed once per number, so a call meant as a new
		// frame needs a number not used before. Both records are emptied first and so hold this
		// frame's drawings alone.
		m_Globals.m_nFrameCount = nFrame;
		m_Models.m_Drawn.clear();
		m_RenderView.m_Drawn.clear();
		const int leaves[] = {0};
		ClientShadowMgr().ComputeShadowTextures(1, leaves);
		std::vector<IClientRenderable *> drawn;
		for (const ShadowDrawing_t &drawing : m_Models.m_Drawn)
			drawn.push_back(drawing.m_pRenderable);
		return drawn;
	}
	static ShadowHandle_t EngineOf(const C_BaseEntity *pCaster)
	{
		return ClientShadowMgr().EngineShadow(pCaster->m_hShadow);
	}
	// Both marks of the blob must be there: its user data, and the rectangle with offset (0, 0)
	// and size (1, 1), the whole texture. False does not prove that a silhouette was drawn; a
	// parented child that is not drawn by itself gives false too.
	static bool ShowsBlob(const C_BaseEntity *pCaster)
	{
		const float *pRect = EngineShadowMgr().ShadowTextureRect(EngineOf(pCaster));
		return EngineShadowMgr().ShadowUserData(EngineOf(pCaster)) == kBlobUserData && pRect[0] == 0.0f &&
			   pRect[1] == 0.0f && pRect[2] == 1.0f && pRect[3] == 1.0f;
	}
	static TextureRect_t FragmentOf(const C_BaseEntity *pCaster)
	{
		// Meant for a caster that has been drawn. Without a fragment in the atlas the expectation
		// fails and the rectangle means nothing.
		TextureRect_t rect;
		EXPECT_TRUE(ClientShadowMgr().ShadowAtlas().GetTextureRect(ClientShadowMgr().AtlasTexture(pCaster->m_hShadow),
																	rect));
		return rect;
	}

	// The services the test replaces, given back at its end.
	struct SavedServices_t
	{
		IQEngineClient *m_pEngineClient = nullptr;
		IQMaterialSystem *m_pMaterialSystem = nullptr;
		IQEngineShadowMgr *m_pShadowMgr = nullptr;
		IQEngineModel *m_pModelRender = nullptr;
		IQEngineRenderView *m_pRenderView = nullptr;
	};

	SavedServices_t m_Saved;
	testsupport::CTempGameFileSystem m_FileSystem{"GAME"};
	CMaterialSystem m_Materials;
	COneLeaf m_Leaf;
	// Members are constructed in the order declared, so m_Leaf has to stay above the engine client
	// that takes it in its constructor.
	CCullingEngineClient m_Engine{m_Leaf};
	CShadowModelRender m_Models;
	CShadowRenderView m_RenderView;
};

struct LimitCase
{
	int m_nLimit;
	// Per frame: whether the large and the small caster are drawn, and whether each shows a blob after it.
	std::array<std::array<bool, 4>, 3> m_Frames;
};

TEST_F(ShadowTexturesTest, TheLimitRedrawsTheLargestDirtyShadowsFirstAndTheRestShowBlobsUntilTheirTurn)
{
	// With limit 1 the large caster takes the first frame and the small one shows a blob. In the
	// second frame the large picture still stands, so the turn falls to the small one, and in the
	// third nothing is dirty. Limit 0 never draws either; limit 2 draws both at once.
	const LimitCase cases[] = {
		{0, {{{false, false, true, true}, {false, false, true, true}, {false, false, true, true}}}},
		{1, {{{true, false, false, true}, {false, true, false, false}, {false, false, false, false}}}},
		{2, {{{true, true, false, false}, {false, false, false, false}, {false, false, false, false}}}},
	};
	int nFrameBase = 0;
	for (const LimitCase &c : cases)
	{
		// Both orders of creation are run, so the expected order can come from size alone and not
		// from entity index or the order of the shadow list.
		for (const bool bLargeMadeFirst : {false, true})
		{
			SCOPED_TRACE(c.m_nLimit);
			SCOPED_TRACE(bLargeMadeFirst ? "large made first" : "small made first");
			r_shadowmaxrendered.SetValue(c.m_nLimit);
			CSizedCaster *pFirst = Caster(3, bLargeMadeFirst ? 16.0f : 4.0f);
			CSizedCaster *pSecond = Caster(4, bLargeMadeFirst ? 4.0f : 16.0f);
			CSizedCaster *pLarge = bLargeMadeFirst ? pFirst : pSecond;
			CSizedCaster *pSmall = bLargeMadeFirst ? pSecond : pFirst;
			// Keeps frame numbers apart between rounds: the first uses 11 to 13, the second 21 to
			// 23, and so on. A repeated number could leave a shadow unlisted.
			nFrameBase += 10;
			for (int nFrame = 0; nFrame < 3; ++nFrame)
			{
				SCOPED_TRACE(nFrame);
				const std::vector<IClientRenderable *> drawn = ComputeFrame(nFrameBase + nFrame + 1);
				std::vector<IClientRenderable *> expected;
				if (c.m_Frames[nFrame][0])
					expected.push_back(pLarge);
				if (c.m_Frames[nFrame][1])
					expected.push_back(pSmall);
				EXPECT_EQ(drawn, expected) << "largest first";
				EXPECT_EQ(ShowsBlob(pLarge), c.m_Frames[nFrame][2]);
				EXPECT_EQ(ShowsBlob(pSmall), c.m_Frames[nFrame][3]);
			}
			// Three frames of redrawing must leave the limit itself as it was set, not what
			// remained of it.
			EXPECT_EQ(ClientShadowMgr().MaxRenderedShadows(), c.m_nLimit);
			// Releasing both casters lets the next round make its own at indices 3 and 4, with no
			// shadow of this round left to compete for the limit.
			pSmall->Release();
			pLarge->Release();
		}
	}
}

// A shadow back from the blob is cut by its caster's faces again though the
// caster has not moved since: whether it comes back redrawn on its turn or
// with the picture it kept.
struct ShadowReturnCase
{
	const char *m_pszName;
	// "r_shadowmaxrendered" for each frame, and whether the small caster shows a blob after it.
	std::array<int, 3> m_nLimits;
	std::array<bool, 3> m_bBlob;
};

TEST_F(ShadowTexturesTest, AShadowBackFromTheBlobIsCutByItsCastersFacesAgain)
{
	// In the first case the large caster uses up the limit of 1, so the small one is a blob until
	// frame two draws it. In the second both are drawn at once, the limit 0 then turns the small
	// one into a blob, and raising it to 2 again brings the silhouette back.
	const ShadowReturnCase cases[] = {
		{"redrawn on its turn", {1, 1, 1}, {true, false, false}},
		{"its picture kept", {2, 0, 2}, {false, true, false}},
	};
	int nFrameBase = 0;
	for (const ShadowReturnCase &c : cases)
	{
		SCOPED_TRACE(c.m_pszName);
		CSizedCaster *pLarge = Caster(3, 16.0f);
		CSizedCaster *pSmall = Caster(4, 4.0f);
		// Copied before any frame is computed, so these are the planes as the projection made
		// them. They are the reference for later frames, and the copy stays unchanged when the
		// engine's own planes are cleared.
		const std::vector<CEngineShadowMgr::ShadowClipPlane_t> projected =
			EngineShadowMgr().ShadowClipPlanes(EngineOf(pSmall));
		ASSERT_EQ(projected.size(), 3u) << "the faces towards the light, one per axis";
		nFrameBase += 10;
		for (int nFrame = 0; nFrame < 3; ++nFrame)
		{
			SCOPED_TRACE(nFrame);
			r_shadowmaxrendered.SetValue(c.m_nLimits[nFrame]);
			ComputeFrame(nFrameBase + nFrame + 1);
			ASSERT_EQ(ShowsBlob(pSmall), c.m_bBlob[nFrame]);
			const std::vector<CEngineShadowMgr::ShadowClipPlane_t> planes =
				EngineShadowMgr().ShadowClipPlanes(EngineOf(pSmall));
			if (c.m_bBlob[nFrame])
			{
				EXPECT_TRUE(planes.empty()) << "a blob is not cut";
				continue;
			}
			EXPECT_EQ(planes.size(), projected.size()) << "cut again";
			// The shorter length bounds the loop, so a difference in count is reported above
			// without reading past either list. The planes must match exactly, as the caster has
			// not moved.
			for (size_t i = 0; i < std::min(planes.size(), projected.size()); ++i)
			{
				EXPECT_EQ(planes[i].m_vecNormal, projected[i].m_vecNormal) << i;
				EXPECT_EQ(planes[i].m_flDistance, projected[i].m_flDistance) << i;
			}
		}
		pSmall->Release();
		pLarge->Release();
	}
}

TEST_F(ShadowTexturesTest, ABrushCasterIsRedrawnWithoutCountingAgainstTheLimit)
{
	r_shadowmaxrendered.SetValue(1);
	// The brush caster is made the larger one on purpose. If it counted, it would come first and
	// use up the limit of 1, leaving the studio caster with a blob.
	CSizedCaster *pBrush = Caster(3, 32.0f, kWorldModel);
	CSizedCaster *pStudio = Caster(4, 8.0f);
	EXPECT_EQ(ComputeFrame(1), (std::vector<IClientRenderable *>{pStudio}));
	ASSERT_EQ(m_RenderView.m_Drawn.size(), 1u);
	EXPECT_EQ(m_RenderView.m_Drawn[0].m_pRenderable, pBrush);
	EXPECT_FALSE(ShowsBlob(pBrush));
	EXPECT_FALSE(ShowsBlob(pStudio));
}

TEST_F(ShadowTexturesTest, AnAnimatingCasterIsRedrawnEveryFrameAndAStillOneOnce)
{
	CSizedCaster *pStill = Caster(3, 8.0f);
	CSizedCaster *pAnimating = Caster(4, 4.0f);
	// The shadow made by OnDataChanged is replaced by one flagged as animating. The new handle has
	// to go back into the entity, because EngineOf and ShowsBlob reach the shadow through it, and
	// PreRender is run again for the new shadow.
	ClientShadowMgr().DestroyShadow(pAnimating->m_hShadow);
	pAnimating->m_hShadow = ClientShadowMgr().CreateShadow(
		pAnimating->GetRefEHandle(),
		SHADOW_FLAGS_USE_RENDER_TO_TEXTURE | SHADOW_FLAGS_ANIMATING_SOURCE | SHADOW_FLAGS_USE_DEPTH_TEXTURE);
	ClientShadowMgr().PreRender();
	EXPECT_EQ(ComputeFrame(1), (std::vector<IClientRenderable *>{pStill, pAnimating}));
	for (int nFrame = 2; nFrame <= 4; ++nFrame)
		EXPECT_EQ(ComputeFrame(nFrame), (std::vector<IClientRenderable *>{pAnimating})) << nFrame;
	// The animating caster would be due again in frame 5. With its box culled it is passed over,
	// and being passed over for that reason must not cost it the silhouette it already has.
	m_Engine.m_bCullBoxes = true;
	EXPECT_TRUE(ComputeFrame(5).empty()) << "out of view, not drawn";
	EXPECT_FALSE(ShowsBlob(pAnimating)) << "nor made a blob";
}

TEST_F(ShadowTexturesTest, AParentedChildIsDrawnIntoItsAncestorsFragmentAndNeverListedItself)
{
	CSizedCaster *pParent = Caster(3, 8.0f);
	// The child's shadow lies in the leaf, placed before it was parented.
	CSizedCaster *pChild = Caster(4, 64.0f);
	pChild->SetParent(pParent);
	ClientShadowMgr().UpdateAllShadows();
	// The child's bounds are eight times as wide as its parent's. Listed by itself it would come
	// first and take the single turn, so seeing the parent first and both drawn shows that the
	// pair counts as one shadow.
	r_shadowmaxrendered.SetValue(1);
	EXPECT_EQ(ComputeFrame(1), (std::vector<IClientRenderable *>{pParent, pChild}));
	const TextureRect_t rect = FragmentOf(pParent);
	for (const ShadowDrawing_t &drawing : m_Models.m_Drawn)
	{
		// Parent and child must share one viewport, the parent's fragment, so that both
		// silhouettes end up in the same picture.
		EXPECT_EQ(drawing.m_Viewport, (std::array<int, 4>{rect.x, rect.y, rect.width, rect.height}));
		EXPECT_EQ(drawing.m_Target, SHADOW_ATLAS_TARGET_NAME);
	}
	EXPECT_FALSE(ClientShadowMgr().ShadowAtlas().HasFragment(ClientShadowMgr().AtlasTexture(pChild->m_hShadow)))
		<< "the child's own shadow was never drawn";
	EXPECT_FALSE(ShowsBlob(pChild)) << "nor made a blob";
	pChild->SetParent(nullptr);
}

TEST_F(ShadowTexturesTest, AnUnchangedPictureIsKeptTheRectangleLiesHalfATexelInsideAndTheStateIsPutBack)
{
	CSizedCaster *pCaster = Caster(3, 8.0f);
	IQMatRenderContext &context = CMatRenderContext::Get();
	const ShadowDrawing_t before = DrawingNow(nullptr);
	Matrix4x4 projectionBefore, projectionAfter;
	context.GetMatrix(MATRIX_STACK_PROJECTION, projectionBefore);
	// After Init the atlas still waits for its first clear. The first frame that draws has to do
	// it, and the flag must be down afterwards.
	EXPECT_TRUE(ClientShadowMgr().IsAtlasClearPending());
	EXPECT_EQ(ComputeFrame(1), (std::vector<IClientRenderable *>{pCaster}));
	EXPECT_FALSE(ClientShadowMgr().IsAtlasClearPending()) << "cleared once";

	const TextureRect_t rect = FragmentOf(pCaster);
	const float *pRect = EngineShadowMgr().ShadowTextureRect(EngineOf(pCaster));
	// The atlas is 1024 texels wide and high, and the last two values are a size, not a far
	// corner. A fragment at x = 64 that is 32 wide gives 64.5 / 1024 and 31 / 1024, so sampling
	// runs from 64.5 to 95.5, the centres of its first and last texels, and filtering does not
	// blend in a neighbouring fragment.
	EXPECT_FLOAT_EQ(pRect[0], (rect.x + 0.5f) / 1024.0f);
	EXPECT_FLOAT_EQ(pRect[1], (rect.y + 0.5f) / 1024.0f);
	EXPECT_FLOAT_EQ(pRect[2], (rect.width - 1.0f) / 1024.0f);
	EXPECT_FLOAT_EQ(pRect[3], (rect.height - 1.0f) / 1024.0f);
	EXPECT_EQ(EngineShadowMgr().ShadowUserData(EngineOf(pCaster)), pCaster->m_hShadow);
	// The view matrix in force during the drawing must be the very matrix the engine shadow
	// projects with, compared without tolerance. If the two differed, the silhouette would not
	// line up with where the shadow samples it.
	const Matrix4x4 &worldToTexture = EngineShadowMgr().ShadowProjection(EngineOf(pCaster)).m_WorldToTexture;
	for (int row = 0; row < 4; ++row)
		for (int col = 0; col < 4; ++col)
			EXPECT_EQ(m_Models.m_Drawn[0].m_View[row][col], worldToTexture[row][col]) << "drawn from the light";

	const ShadowDrawing_t after = DrawingNow(nullptr);
	EXPECT_EQ(after.m_Target, before.m_Target);
	EXPECT_EQ(after.m_Viewport, before.m_Viewport);
	context.GetMatrix(MATRIX_STACK_PROJECTION, projectionAfter);
	for (int row = 0; row < 4; ++row)
		for (int col = 0; col < 4; ++col)
		{
			EXPECT_EQ(after.m_View[row][col], before.m_View[row][col]);
			EXPECT_EQ(projectionAfter[row][col], projectionBefore[row][col]);
		}

	EXPECT_TRUE(ComputeFrame(2).empty()) << "its picture still stands";
	// Marked dirty after frame 2 has already listed it, so a second pass with the same number
	// draws nothing. The mark is not lost: frame 3 redraws the shadow, and frame 4 finds it up to
	// date again.
	ClientShadowMgr().MarkRenderToTextureShadowDirty(pCaster->m_hShadow);
	EXPECT_TRUE(ComputeFrame(2).empty()) << "listed once a frame";
	EXPECT_EQ(ComputeFrame(3), (std::vector<IClientRenderable *>{pCaster}));
	EXPECT_TRUE(ComputeFrame(4).empty());
}

TEST_F(ShadowTexturesTest, TheShadowProxyShowsTheAtlas)
{
	WriteMaterial("test/worldshadow", "\"$basetexture\" \"particle/screenspace_fog\"\n\"Proxies\"\n{\n\"Shadow\"\n{\n}\n}\n");
	IQMaterial *pMaterial = m_Materials.FindMaterial("test/worldshadow", "Other textures");
	// Checked first, as two null textures would make the comparison below succeed without the
	// proxy doing anything.
	ASSERT_NE(ClientShadowMgr().ShadowAtlasTexture(), nullptr);
	// No bind data is passed: this proxy shows the atlas as a whole and needs no particular
	// shadow. The material names another base texture, so finding the atlas there is the proxy's
	// doing.
	ShadeMaterial(pMaterial, nullptr);
	EXPECT_EQ(pMaterial->FindVar("$basetexture", nullptr, false)->GetTextureValue(),
			  ClientShadowMgr().ShadowAtlasTexture());
}

TEST_F(ShadowTexturesTest, TheShadowModelProxyGivesTheShadowsPlaceInTheAtlasAndItsFalloff)
{
	// The variables start out neutral: zero offsets, unit scales, an identity transform. What is
	// read back after shading can then be told from what the file gave. The second material
	// differs in lacking "$falloffamount" alone.
	const std::string variables = "\"$basetexture\" \"particle/screenspace_fog\"\n\"$basetextureoffset\" \"[0 0]\"\n"
								  "\"$basetexturescale\" \"[1 1]\"\n\"$basetexturetransform\" \"center 0 0 scale 1 1 "
								  "rotate 0 translate 0 0\"\n\"$falloffoffset\" \"0\"\n\"$falloffdistance\" \"0\"\n";
	const std::string proxies = "\"Proxies\"\n{\n\"ShadowModel\"\n{\n}\n}\n";
	WriteMaterial("test/modelshadow", variables + "\"$falloffamount\" \"0\"\n" + proxies);
	WriteMaterial("test/modelshadowlacking", variables + proxies);
	CSizedCaster *pCaster = Caster(3, 8.0f);
	// A frame has to be computed first, so that the rectangle compared below is the caster's place
	// in the atlas and not the blob's whole texture.
	ComputeFrame(1);
	// The bind data is the shadow handle itself carried as a pointer value, not the address of
	// one. It must not be dereferenced.
	void *pBindData = reinterpret_cast<void *>(static_cast<uintptr_t>(pCaster->m_hShadow));
	IQMaterial *pMaterial = m_Materials.FindMaterial("test/modelshadow", "Other textures");
	ShadeMaterial(pMaterial, pBindData);

	const ShadowProjection_t &projection = EngineShadowMgr().ShadowProjection(EngineOf(pCaster));
	const float *pRect = EngineShadowMgr().ShadowTextureRect(EngineOf(pCaster));
	auto var = [pMaterial](const char *pszName) { return pMaterial->FindVar(pszName, nullptr, false); };
	EXPECT_EQ(var("$basetexture")->GetTextureValue(), ClientShadowMgr().ShadowAtlasTexture());
	float offset[2], scale[2];
	var("$basetextureoffset")->GetVecValue(offset, 2);
	var("$basetexturescale")->GetVecValue(scale, 2);
	EXPECT_FLOAT_EQ(offset[0], pRect[0]);
	EXPECT_FLOAT_EQ(offset[1], pRect[1]);
	EXPECT_FLOAT_EQ(scale[0], pRect[2]);
	EXPECT_FLOAT_EQ(scale[1], pRect[3]);
	// The variable holds the matrix column by column, while the projection is indexed by row: row
	// 0, column 3 is found at index 12.
	const float *pTransform = var("$basetexturetransform")->GetMatrixValue();
	for (int row = 0; row < 4; ++row)
		for (int col = 0; col < 4; ++col)
			EXPECT_FLOAT_EQ(pTransform[col * 4 + row], projection.m_WorldToTexture[row][col]);
	EXPECT_FLOAT_EQ(var("$falloffoffset")->GetFloatValue(), projection.m_flFalloffOffset);
	EXPECT_FLOAT_EQ(var("$falloffdistance")->GetFloatValue(), projection.m_flMaxDistance);
	EXPECT_FLOAT_EQ(var("$falloffamount")->GetFloatValue(), projection.m_flFalloffAmount);

	IQMaterial *pLacking = m_Materials.FindMaterial("test/modelshadowlacking", "Other textures");
	// One missing variable stops the proxy as a whole. Even the base texture, which this material
	// does have, must stay untouched.
	ShadeMaterial(pLacking, pBindData);
	EXPECT_NE(pLacking->FindVar("$basetexture", nullptr, false)->GetTextureValue(),
			  ClientShadowMgr().ShadowAtlasTexture())
		<< "a material lacking a variable is refused the proxy";
}
} // namespace
} // namespace shadowtexturetest
