// What the client's shadows fall on, over real client entities and the host's
// engine shadow manager, static prop manager and model renderer: which
// receiver kinds each shadow reaches, receivers culled behind the caster or
// outside a flashlight's frustum, clearing a receiver, the shadow colour given
// to the shadow materials, the material system's restore, the fog switched off
// while a shadow is placed, and a flashlight's frustum drawn as debug lines.
#include "../baseentity/engineclientfixture.h"
#include "cl_dll/clientframework/shadows/clientshadowconvars.h"
#include "cl_dll/clientframework/shadows/clientshadowmgr.h"
#include "engine/services/enginemodel.h"
#include "engine/services/engineshadowmgr.h"
#include "engine/services/materialsystem.h"
#include "engine/services/matrender/matrendercontext.h"
#include "engine/services/staticpropmgrclient.h"
#include "interfaces/iqdebugoverlay.h"
#include "interfaces/iqmaterialsystem.h"
#include "support/nulldebugoverlay.h"
#include "support/tempgamefilesystem.h"

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace shadowreceiverstest
{
namespace
{
using namespace baseentitytest;

constexpr int kBrushReceiver = 0;
constexpr int kStaticPropReceiver = 1;
constexpr int kStudioReceiver = 2;
constexpr int kPlayerFlag = 0x80;
constexpr int kNpcFlag = 0x2000;
// The creation flags of an entity casting a blob and one casting its silhouette.
constexpr int kBlobFlags = SHADOWREC_SHADOW;
constexpr int kSilhouetteFlags = SHADOWREC_SHADOW | SHADOWREC_RENDER_TO_TEXTURE;

// The shadow materials, black until tinted.
constexpr const char *kShadowMaterialNames[] = {"decals/simpleshadow", "decals/rendershadow",
												"decals/rendermodelshadow"};

// A debug overlay keeping the lines it is asked to draw.
class CLineOverlay final : public testsupport::CNullDebugOverlay
{
public:
	struct Line_t
	{
		Vector m_vecStart;
		Vector m_vecEnd;
		int m_nColour[3];
		bool m_bNoDepthTest;
	};
	void AddLineOverlay(const Vector &start, const Vector &end, int r, int g, int b, bool bNoDepthTest,
						float) override
	{
		m_Lines.push_back({start, end, {r, g, b}, bNoDepthTest});
	}
	void ClearAllOverlays() override { m_Lines.clear(); }

	std::vector<Line_t> m_Lines;
};

// An entity that notes the material system's fog each time its shadow bounds are asked for.
class CFogProbeEntity : public C_BaseEntity
{
public:
	void GetShadowRenderBounds(Vector &mins, Vector &maxs, ShadowType_t kind) override
	{
		m_FogSeen.push_back(CMatRenderContext::Get().GetFogMode());
		C_BaseEntity::GetShadowRenderBounds(mins, maxs, kind);
	}
	std::vector<FogMode_t> m_FogSeen;
};

// Studio-model casters 16 x 16 x 32 over the host's engine shadow manager,
// static prop manager and model renderer, and the host's material system
// holding the three shadow materials; the shadow manager started with
// silhouettes on and the light straight down.
class ShadowReceiversTest : public EngineClientEntityTest
{
protected:
	void SetUp() override
	{
		EngineClientEntityTest::SetUp();
		m_ModelInfo.m_vecRenderMins.Init(-8.0f, -8.0f, 0.0f);
		m_ModelInfo.m_vecRenderMaxs.Init(8.0f, 8.0f, 32.0f);
		for (const char *pszName : kShadowMaterialNames)
			WriteShadowMaterial(pszName);
		m_Materials.SetFileSystem(m_FileSystem.Get());
		m_pSavedMaterials = g_pMaterialSystem;
		g_pMaterialSystem = &m_Materials;
		g_pShadowMgr = &EngineShadowMgr();
		g_pStaticPropMgr = &StaticPropMgrClient();
		g_pModelRender = &EngineModel();
		g_pDebugOverlay = &m_Overlay;
		r_shadowrendertotexture.SetValue(1);
		ClientShadowMgr().Init();
		ClientShadowMgr().SetShadowDirection(Vector(0.0f, 0.0f, -1.0f));
	}
	void TearDown() override
	{
		ClientShadowMgr().LevelShutdownPostEntity();
		ClientShadowMgr().Shutdown();
		r_shadowrendertotexture.SetValue(1);
		r_flashlightdrawfrustum.SetValue(0);
		CMatRenderContext::Get().SetFogMode(FOG_MODE_NONE);
		g_pDebugOverlay = nullptr;
		g_pModelRender = nullptr;
		g_pStaticPropMgr = nullptr;
		g_pShadowMgr = nullptr;
		g_pMaterialSystem = m_pSavedMaterials;
		EngineClientEntityTest::TearDown();
	}
	void WriteShadowMaterial(const std::string &name)
	{
		const std::filesystem::path path = m_FileSystem.GameDir() / "materials" / (name + ".qmt");
		std::filesystem::create_directories(path.parent_path());
		std::ofstream(path, std::ios::binary)
			<< "\"UnlitGeneric\"\n{\n\"$basetexture\" \"particle/screenspace_fog\"\n\"$color\" \"[0 0 0]\"\n"
			   "\"$translucent\" \"1\"\n}\n";
	}
	// The colour a shadow material is tinted with.
	Vector Tint(const char *pszMaterial)
	{
		Vector tint(-1.0f, -1.0f, -1.0f);
		m_Materials.FindMaterial(pszMaterial, "Decal textures")->FindVar("$color")->GetVecValue(&tint.x, 3);
		return tint;
	}
	// An entity of the model at the origin, its shadow (of the creation flags) placed.
	C_BaseEntity *Caster(int index, const Vector &origin, int nCreationFlags)
	{
		C_BaseEntity *pEntity = Placed(index, kStudioModel, origin);
		pEntity->m_hShadow = ClientShadowMgr().CreateShadow(pEntity->GetRefEHandle(), nCreationFlags);
		ClientShadowMgr().PreRender();
		return pEntity;
	}
	C_BaseEntity *Placed(int index, int nModel, const Vector &origin)
	{
		C_BaseEntity *pEntity = Networked(index);
		pEntity->SetModelIndex(nModel);
		pEntity->SetAbsOrigin(origin);
		return pEntity;
	}
	// A flashlight at the point shining along +y, 60 degrees wide, from 4 to 500 units.
	static ClientShadowHandle_t Flashlight(const Vector &origin)
	{
		FlashlightState_t state;
		state.m_vecOrigin = origin;
		state.m_vecDirection.Init(0.0f, 1.0f, 0.0f);
		state.m_flNearDistance = 4.0f;
		state.m_flFarDistance = 500.0f;
		state.m_flVerticalFov = 60.0f;
		return ClientShadowMgr().CreateFlashlight(state);
	}
	// Whether the engine shadow lies on the receiver as the receiver kind keeps it.
	static bool LiesOn(ShadowHandle_t hEngine, C_BaseEntity *pReceiver, int nKind)
	{
		std::vector<ShadowHandle_t> shadows;
		if (nKind == kBrushReceiver)
			shadows = EngineShadowMgr().ShadowsOnBrushModel(pReceiver->GetModel());
		else if (nKind == kStaticPropReceiver)
			shadows = StaticPropMgrClient().ShadowsOnStaticProp(pReceiver);
		else
			shadows = EngineShadowMgr().ShadowsOnModelInstance(pReceiver->GetModelInstance());
		return std::find(shadows.begin(), shadows.end(), hEngine) != shadows.end();
	}

	testsupport::CTempGameFileSystem m_FileSystem{"GAME"};
	CMaterialSystem m_Materials;
	IQMaterialSystem *m_pSavedMaterials = nullptr;
	CLineOverlay m_Overlay;
};

TEST_F(ShadowReceiversTest, EachShadowFallsOnlyOnTheReceiverKindsItsKindAndOwnerAllow)
{
	enum CastKind_t
	{
		CAST_BLOB,
		CAST_SILHOUETTE,
		CAST_PLAYER_SILHOUETTE,
		CAST_NPC_SILHOUETTE,
		CAST_FLASHLIGHT,
	};
	struct Case_t
	{
		CastKind_t m_eKind;
		const char *m_pszWhat;
		bool m_bLiesOn[3];
	};
	// Brush models take every shadow; static props characters' silhouettes
	// and flashlights; studio models flashlights alone.
	const Case_t cases[] = {{CAST_BLOB, "a blob", {true, false, false}},
							{CAST_SILHOUETTE, "a prop's silhouette", {true, false, false}},
							{CAST_PLAYER_SILHOUETTE, "a player's silhouette", {true, true, false}},
							{CAST_NPC_SILHOUETTE, "an NPC's silhouette", {true, true, false}},
							{CAST_FLASHLIGHT, "a flashlight", {true, true, true}}};
	int index = 3;
	for (const Case_t &c : cases)
	{
		ClientShadowHandle_t hShadow;
		if (c.m_eKind == CAST_FLASHLIGHT)
		{
			hShadow = Flashlight(Vector(0.0f, -100.0f, 16.0f));
		}
		else
		{
			const int nFlags = c.m_eKind == CAST_BLOB ? kBlobFlags : kSilhouetteFlags;
			C_BaseEntity *pCaster = Placed(index++, kStudioModel, Vector(0.0f, 0.0f, 100.0f));
			pCaster->AddFlag(c.m_eKind == CAST_PLAYER_SILHOUETTE ? kPlayerFlag
							 : c.m_eKind == CAST_NPC_SILHOUETTE	 ? kNpcFlag
																 : 0);
			pCaster->m_hShadow = ClientShadowMgr().CreateShadow(pCaster->GetRefEHandle(), nFlags);
			ClientShadowMgr().PreRender();
			hShadow = pCaster->m_hShadow;
		}
		const ShadowHandle_t hEngine = ClientShadowMgr().EngineShadow(hShadow);
		for (int nKind = kBrushReceiver; nKind <= kStudioReceiver; ++nKind)
		{
			C_BaseEntity *pReceiver = Placed(index++, nKind == kBrushReceiver ? kWorldModel : kStudioModel,
											 Vector(0.0f, 0.0f, 0.0f));
			ClientShadowMgr().ApplyShadowToReceiver(hShadow, pReceiver, nKind);
			EXPECT_EQ(LiesOn(hEngine, pReceiver, nKind), c.m_bLiesOn[nKind]) << c.m_pszWhat << " on kind " << nKind;
		}
	}
}

TEST_F(ShadowReceiversTest, TheCastersOwnRenderableNeverReceivesItsShadow)
{
	C_BaseEntity *pCaster = Caster(3, Vector(0.0f, 0.0f, 100.0f), kSilhouetteFlags);
	pCaster->AddFlag(kPlayerFlag);
	const ShadowHandle_t hEngine = ClientShadowMgr().EngineShadow(pCaster->m_hShadow);
	for (int nKind = kBrushReceiver; nKind <= kStudioReceiver; ++nKind)
	{
		ClientShadowMgr().ApplyShadowToReceiver(pCaster->m_hShadow, pCaster, nKind);
		EXPECT_FALSE(LiesOn(hEngine, pCaster, nKind)) << nKind;
	}
}

TEST_F(ShadowReceiversTest, AReceiverBehindTheCasterAsSeenFromTheLightOrOffItsReachIsCulled)
{
	// The caster spans z 100..132 and its silhouette falls straight down from
	// z 132 to about z 11, 20 units across.
	struct Case_t
	{
		Vector m_vecOrigin;
		bool m_bReceives;
		const char *m_pszWhat;
	};
	const Case_t cases[] = {{Vector(0, 0, 0), true, "below, the spheres apart"},
							{Vector(0, 0, 70), true, "just below, the boxes apart"},
							{Vector(4, 0, 110), true, "the boxes meeting"},
							{Vector(0, 0, 130), false, "just above, the boxes apart"},
							{Vector(100, 0, 0), false, "beside the shadow"},
							{Vector(0, 0, -200), false, "past the shadow's reach"}};
	C_BaseEntity *pCaster = Caster(3, Vector(0.0f, 0.0f, 100.0f), kSilhouetteFlags);
	ASSERT_EQ(ClientShadowMgr().ShadowKind(pCaster->m_hShadow), SHADOWTYPE_SILHOUETTE);
	const ShadowHandle_t hEngine = ClientShadowMgr().EngineShadow(pCaster->m_hShadow);
	int index = 4;
	for (const Case_t &c : cases)
	{
		C_BaseEntity *pReceiver = Placed(index++, kWorldModel, c.m_vecOrigin);
		ClientShadowMgr().ApplyShadowToReceiver(pCaster->m_hShadow, pReceiver, kBrushReceiver);
		EXPECT_EQ(LiesOn(hEngine, pReceiver, kBrushReceiver), c.m_bReceives) << c.m_pszWhat;
		ClientShadowMgr().ClearShadowsOnReceiver(pReceiver, kBrushReceiver);
	}
}

TEST_F(ShadowReceiversTest, AReceiverOutsideTheFlashlightsFrustumIsCulled)
{
	struct Case_t
	{
		Vector m_vecOrigin;
		bool m_bReceives;
		const char *m_pszWhat;
	};
	const Case_t cases[] = {{Vector(0, 200, 34), true, "ahead"},
							{Vector(0, -200, 34), false, "behind"},
							{Vector(400, 200, 34), false, "off to the side"},
							{Vector(0, 700, 34), false, "past the far distance"}};
	const ClientShadowHandle_t hFlashlight = Flashlight(Vector(0.0f, 0.0f, 50.0f));
	const ShadowHandle_t hEngine = ClientShadowMgr().EngineShadow(hFlashlight);
	int index = 3;
	for (const Case_t &c : cases)
	{
		C_BaseEntity *pReceiver = Placed(index++, kStudioModel, c.m_vecOrigin);
		ClientShadowMgr().ApplyShadowToReceiver(hFlashlight, pReceiver, kStudioReceiver);
		EXPECT_EQ(LiesOn(hEngine, pReceiver, kStudioReceiver), c.m_bReceives) << c.m_pszWhat;
	}
}

TEST_F(ShadowReceiversTest, ClearingAReceiverTakesEveryShadowOffItAndGivesAModelNoInstance)
{
	const ClientShadowHandle_t hFlashlight = Flashlight(Vector(0.0f, -100.0f, 16.0f));
	const ShadowHandle_t hEngine = ClientShadowMgr().EngineShadow(hFlashlight);
	int index = 3;
	for (int nKind = kBrushReceiver; nKind <= kStudioReceiver; ++nKind)
	{
		C_BaseEntity *pReceiver =
			Placed(index++, nKind == kBrushReceiver ? kWorldModel : kStudioModel, Vector(0.0f, 0.0f, 0.0f));
		ClientShadowMgr().ApplyShadowToReceiver(hFlashlight, pReceiver, nKind);
		ASSERT_TRUE(LiesOn(hEngine, pReceiver, nKind)) << nKind;
		ClientShadowMgr().ClearShadowsOnReceiver(pReceiver, nKind);
		EXPECT_FALSE(LiesOn(hEngine, pReceiver, nKind)) << nKind;
	}
	C_BaseEntity *pUntouched = Placed(index++, kStudioModel, Vector(0.0f, 0.0f, 0.0f));
	ClientShadowMgr().ClearShadowsOnReceiver(pUntouched, kStudioReceiver);
	EXPECT_EQ(pUntouched->GetModelInstance(), MODEL_INSTANCE_INVALID);

	// A destroyed shadow leaves every receiver.
	C_BaseEntity *pProp = Placed(index++, kStudioModel, Vector(0.0f, 0.0f, 0.0f));
	ClientShadowMgr().ApplyShadowToReceiver(hFlashlight, pProp, kStaticPropReceiver);
	ASSERT_TRUE(LiesOn(hEngine, pProp, kStaticPropReceiver));
	ClientShadowMgr().DestroyFlashlight(hFlashlight);
	EXPECT_FALSE(LiesOn(hEngine, pProp, kStaticPropReceiver));
}

TEST_F(ShadowReceiversTest, TheShadowColourTintsTheShadowMaterialsFromTheLevelsAmbientLightOn)
{
	ClientShadowMgr().SetShadowColor(0, 0, 0);
	for (const char *pszName : kShadowMaterialNames)
		ASSERT_EQ(Tint(pszName), Vector(0.0f, 0.0f, 0.0f)) << pszName;
	// The fake level's ambient light is full: 3 x 1 + 0.3 is over 1.
	ClientShadowMgr().LevelInitPreEntity();
	for (const char *pszName : kShadowMaterialNames)
		EXPECT_EQ(Tint(pszName), Vector(1.0f, 1.0f, 1.0f)) << pszName;
	EXPECT_TRUE(ClientShadowMgr().IsAtlasClearPending());

	ClientShadowMgr().SetShadowColor(51, 102, 204);
	for (const char *pszName : kShadowMaterialNames)
	{
		const Vector tint = Tint(pszName);
		EXPECT_FLOAT_EQ(tint.x, 0.2f) << pszName;
		EXPECT_FLOAT_EQ(tint.y, 0.4f) << pszName;
		EXPECT_FLOAT_EQ(tint.z, 0.8f) << pszName;
	}

	// With silhouettes off only the blob material is tinted.
	r_shadowrendertotexture.SetValue(0);
	ClientShadowMgr().PreRender();
	ClientShadowMgr().SetShadowColor(255, 0, 0);
	EXPECT_EQ(Tint("decals/simpleshadow"), Vector(1.0f, 0.0f, 0.0f));
	EXPECT_FLOAT_EQ(Tint("decals/rendershadow").x, 0.2f);
	// Switched on again, the silhouette materials take the colour.
	r_shadowrendertotexture.SetValue(1);
	ClientShadowMgr().PreRender();
	EXPECT_EQ(Tint("decals/rendershadow"), Vector(1.0f, 0.0f, 0.0f));
	EXPECT_EQ(Tint("decals/rendermodelshadow"), Vector(1.0f, 0.0f, 0.0f));
}

TEST_F(ShadowReceiversTest, TheMaterialRestoreMarksEveryRecordDirtyAsksForAClearAtlasAndTintsAgain)
{
	// Silhouettes off: nothing has asked for a clear atlas yet.
	ClientShadowMgr().Shutdown();
	r_shadowrendertotexture.SetValue(0);
	ClientShadowMgr().Init();
	ASSERT_FALSE(ClientShadowMgr().IsAtlasClearPending());
	const ClientShadowHandle_t hFlashlight = Flashlight(Vector(0.0f, 0.0f, 50.0f));
	ASSERT_FALSE(ClientShadowMgr().IsTextureDirty(hFlashlight));
	ClientShadowMgr().SetShadowColor(51, 51, 51);
	m_Materials.FindMaterial("decals/simpleshadow", "Decal textures")->FindVar("$color")->SetVecValue(0, 0, 0);

	const int nCallbacks = CMatRenderContext::Get().RestoreDevice();
	EXPECT_TRUE(ClientShadowMgr().IsTextureDirty(hFlashlight));
	EXPECT_TRUE(ClientShadowMgr().IsAtlasClearPending());
	EXPECT_FLOAT_EQ(Tint("decals/simpleshadow").y, 0.2f);

	ClientShadowMgr().Shutdown();
	EXPECT_EQ(CMatRenderContext::Get().RestoreDevice(), nCallbacks - 1) << "the callback goes with the shutdown";
	ClientShadowMgr().Init();
}

TEST_F(ShadowReceiversTest, PlacingAShadowSwitchesTheFogOffAndBackAsItWas)
{
	CFogProbeEntity *pCaster = Networked<CFogProbeEntity>(3);
	pCaster->SetModelIndex(kStudioModel);
	pCaster->m_hShadow = ClientShadowMgr().CreateShadow(pCaster->GetRefEHandle(), kBlobFlags);
	CMatRenderContext::Get().SetFogMode(FOG_MODE_LINEAR);
	pCaster->m_FogSeen.clear();
	ClientShadowMgr().PreRender();
	ASSERT_FALSE(pCaster->m_FogSeen.empty());
	for (FogMode_t eSeen : pCaster->m_FogSeen)
		EXPECT_EQ(eSeen, FOG_MODE_NONE);
	EXPECT_EQ(CMatRenderContext::Get().GetFogMode(), FOG_MODE_LINEAR);
}

TEST_F(ShadowReceiversTest, AFlashlightsFrustumIsDrawnAsTwelveRedEdgesOfItsTextureCubeRaisedOneUnit)
{
	const ClientShadowHandle_t hFlashlight = Flashlight(Vector(0.0f, 0.0f, 50.0f));
	EXPECT_TRUE(m_Overlay.m_Lines.empty()) << "not drawn by default";
	r_flashlightdrawfrustum.SetValue(1);
	ClientShadowMgr().UpdateProjectedTexture(hFlashlight, true);
	ASSERT_EQ(m_Overlay.m_Lines.size(), 12u);
	const Matrix4x4 *pWorldToTexture =
		EngineShadowMgr().FlashlightProjection(ClientShadowMgr().EngineShadow(hFlashlight));
	ASSERT_NE(pWorldToTexture, nullptr);
	for (const CLineOverlay::Line_t &line : m_Overlay.m_Lines)
	{
		EXPECT_EQ(line.m_nColour[0], 255);
		EXPECT_EQ(line.m_nColour[1], 0);
		EXPECT_EQ(line.m_nColour[2], 0);
		EXPECT_FALSE(line.m_bNoDepthTest);
		// Lowered again, both ends are corners of the texture cube one axis apart.
		Vector start, end;
		Matrix4x4TransformPointProjective(*pWorldToTexture, line.m_vecStart - Vector(0, 0, 1), start);
		Matrix4x4TransformPointProjective(*pWorldToTexture, line.m_vecEnd - Vector(0, 0, 1), end);
		int nAxesApart = 0;
		for (int axis = 0; axis < 3; ++axis)
		{
			EXPECT_NEAR(std::min(std::fabs(start[axis]), std::fabs(start[axis] - 1.0f)), 0.0f, 1e-3f);
			EXPECT_NEAR(std::min(std::fabs(end[axis]), std::fabs(end[axis] - 1.0f)), 0.0f, 1e-3f);
			nAxesApart += std::fabs(start[axis] - end[axis]) > 0.5f ? 1 : 0;
		}
		EXPECT_EQ(nAxesApart, 1);
	}
}
} // namespace
} // namespace shadowreceiverstest
