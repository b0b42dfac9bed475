// The passes of the eye-above-water variant as the engine sees them: with a
// refracting water material and no reflection, one pass renders view 4 into
// the refraction texture and builds the world lists; the main pass, view 0,
// draws on the screen with those lists. Forced expensive water with a
// reflection texture is first mirrored about the water into that texture.
// With support level 79 the same water is drawn in a single main pass.
#include "platform/engine/services/material/materialfixture.h"

#include "cl_dll/clientframework/clientengineservices.h"
#include "cl_dll/view/viewrender.h"
#include "cl_dll/view/viewstate.h"
#include "engine/services/material/hardwareconfig.h"
#include "engine/services/matrender/matrendercontext.h"
#include "engine/services/shaderside/materialsystemconfig.h"
#include "interfaces/iqenginerenderview.h"
#include "support/nullrenderview.h"

#include <string>
#include <vector>

namespace
{
// A set-up view: the view id current then, its clears and its target.
struct WaterPassView_t
{
	int m_nViewId = 0;
	int m_nClearFlags = 0;
	std::string m_strTarget;
	float m_flOriginZ = 0.0f;
	float m_flPitch = 0.0f;
};

class CWaterPassWorldList final : public IQWorldList
{
};

// Sees the given water and notes the views set up and the world lists built.
class CWaterPassRenderView final : public CNullRenderView
{
public:
	void SetupView3D(const ViewSetup &view, int nClearFlags, ViewFrustum_t &) override
	{
		m_Views.push_back({CurrentViewId(), nClearFlags, CMatRenderContext::Get().GetRenderTarget(), view.origin.z,
						   view.angles.x});
	}
	IQWorldList *CreateWorldList() override { return &m_WorldList; }
	void BuildWorldList(IQWorldList *, WorldListLeaves_t &leaves, bool, int) override
	{
		leaves = WorldListLeaves_t();
		m_ListsBuiltIn.push_back(CurrentViewId());
	}
	void GetWaterViewInfo(const Vector &, WaterViewInfo_t &info) override { info = m_Water; }

	CWaterPassWorldList m_WorldList;
	WaterViewInfo_t m_Water;
	std::vector<WaterPassView_t> m_Views;
	std::vector<int> m_ListsBuiltIn;
};

// The render targets' textures outlive every test: the client keeps them.
CMaterialSystem &LastingTargets()
{
	static CMaterialSystem s_Targets;
	return s_Targets;
}

class ViewWaterPassesTest : public MaterialFixture
{
protected:
	void SetUp() override
	{
		MaterialFixture::SetUp();
		m_pSavedRenderView = g_pRenderView;
		m_pSavedMaterials = g_pMaterialSystem;
		m_pSavedConfig = g_pMaterialSystemHardwareConfig;
		m_nSavedLevel = MaterialSystemConfig().m_nSupportLevel;
		g_pRenderView = &m_RenderView;
		g_pMaterialSystem = &LastingTargets();
		g_pMaterialSystemHardwareConfig = &HardwareConfig();
		CMatRenderContext::Get().SetRenderTarget("");

		WriteMaterialFile("water/reflecting.qmt", "\"UnlitGeneric\"\n{\n\t\"$basetexture\"\t\"water/pool\"\n"
												  "\t\"$forceexpensive\"\t\"1\"\n"
												  "\t\"$reflecttexture\"\t\"_rt_WaterReflection\"\n"
												  "\t\"$refracttexture\"\t\"_rt_WaterRefraction\"\n}\n");
		WriteMaterialFile("water/refracting.qmt", "\"UnlitGeneric\"\n{\n\t\"$basetexture\"\t\"water/pool\"\n"
												  "\t\"$refracttexture\"\t\"_rt_WaterRefraction\"\n}\n");
		m_RenderView.m_Water.m_nFogVolume = 0;
		m_RenderView.m_Water.m_flWaterHeight = 0.0f;
		m_RenderView.m_Water.m_flDistanceToWater = 64.0f;
		m_RenderView.m_Water.m_pWaterMaterial = m_Materials.FindMaterial("water/refracting", nullptr);
		m_Renderer.SetCheapWaterEndDistance(1000.0f);
		m_View.origin = Vector(0.0f, 0.0f, 64.0f);
		m_View.angles = QAngle(20.0f, 0.0f, 5.0f);
		m_View.width = 640;
		m_View.height = 480;
	}
	void TearDown() override
	{
		CMatRenderContext::Get().SetRenderTarget("");
		MaterialSystemConfig().m_nSupportLevel = m_nSavedLevel;
		g_pMaterialSystemHardwareConfig = m_pSavedConfig;
		g_pMaterialSystem = m_pSavedMaterials;
		g_pRenderView = m_pSavedRenderView;
	}

	CWaterPassRenderView m_RenderView;
	CViewRender m_Renderer;
	ViewSetup m_View;
	IQEngineRenderView *m_pSavedRenderView = nullptr;
	IQMaterialSystem *m_pSavedMaterials = nullptr;
	IMaterialSystemHardwareConfig *m_pSavedConfig = nullptr;
	int m_nSavedLevel = 0;
};

TEST_F(ViewWaterPassesTest, RefractionThenTheMainPassWithItsLists)
{
	m_Renderer.ViewDrawSceneByWater(false, m_View);
	const std::vector<WaterPassView_t> &views = m_RenderView.m_Views;
	ASSERT_EQ(views.size(), 3u) << "the scene's view and the two passes";
	EXPECT_EQ(views[1].m_nViewId, VIEW_ID_REFRACTION);
	EXPECT_EQ(views[1].m_strTarget, "_rt_WaterRefraction");
	EXPECT_EQ(views[1].m_nClearFlags, VIEW_CLEAR_COLOR | VIEW_CLEAR_DEPTH);
	EXPECT_EQ(views[2].m_nViewId, VIEW_ID_MAIN);
	EXPECT_EQ(views[2].m_strTarget, "");
	EXPECT_EQ(views[2].m_nClearFlags, VIEW_CLEAR_DEPTH) << "drawn over the cleared scene";
	EXPECT_EQ(m_RenderView.m_ListsBuiltIn, std::vector<int>{VIEW_ID_REFRACTION}) << "the main pass reuses them";
	EXPECT_EQ(CMatRenderContext::Get().GetRenderTarget(), std::string()) << "the scene's target restored";
}

TEST_F(ViewWaterPassesTest, TheReflectionIsMirroredAboutTheWaterIntoItsTexture)
{
	m_RenderView.m_Water.m_pWaterMaterial = m_Materials.FindMaterial("water/reflecting", nullptr);
	m_Renderer.ViewDrawSceneByWater(false, m_View);
	const std::vector<WaterPassView_t> &views = m_RenderView.m_Views;
	ASSERT_EQ(views.size(), 4u) << "the scene's view, reflection, refraction and main";
	EXPECT_EQ(views[1].m_nViewId, VIEW_ID_REFLECTION);
	EXPECT_EQ(views[1].m_strTarget, "_rt_WaterReflection");
	EXPECT_EQ(views[1].m_flOriginZ, -64.0f) << "as far below the water as the eye is above";
	EXPECT_EQ(views[1].m_flPitch, -20.0f);
	EXPECT_EQ(views[2].m_nViewId, VIEW_ID_REFRACTION);
	EXPECT_EQ(views[2].m_flOriginZ, 64.0f);
	EXPECT_EQ(views[3].m_nViewId, VIEW_ID_MAIN);
	EXPECT_EQ(m_RenderView.m_ListsBuiltIn, (std::vector<int>{VIEW_ID_REFLECTION, VIEW_ID_REFRACTION}));
}

TEST_F(ViewWaterPassesTest, OldHardwareDrawsTheSameWaterInOnePass)
{
	MaterialSystemConfig().m_nSupportLevel = 79;
	m_Renderer.ViewDrawSceneByWater(false, m_View);
	const std::vector<WaterPassView_t> &views = m_RenderView.m_Views;
	ASSERT_EQ(views.size(), 2u);
	EXPECT_EQ(views[1].m_nViewId, VIEW_ID_MAIN);
	EXPECT_EQ(views[1].m_strTarget, "");
	EXPECT_EQ(m_RenderView.m_ListsBuiltIn, std::vector<int>{VIEW_ID_MAIN});
}
} // namespace
