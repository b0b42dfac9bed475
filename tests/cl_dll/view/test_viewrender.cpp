// The view renderer's part in the local player's view: each frame's view is
// taken from the local player and handed to the engine, and the pitch drift
// brings the player's pitch back to the ideal one, faster and faster.
#include "cl_dll/simulation/clientsimfixture.h"

#include "cl_dll/clientframework/clientengineservices.h"
#include "cl_dll/clientframework/player/c_baseplayer.h"
#include "cl_dll/clientframework/prediction/prediction.h"
#include "cl_dll/view/viewrender.h"
#include "interfaces/iqenginerenderview.h"

#include <vector>

namespace
{
using namespace clientsimtest;

class CViewKeepingRenderView final : public IQEngineRenderView
{
public:
	void SetBlend(float) override {}
	float GetBlend() override { return 1.0f; }
	void SetColorModulation(const float *) override {}
	void GetColorModulation(float *pflColor) override { pflColor[0] = pflColor[1] = pflColor[2] = 1.0f; }
	void SetMainView(const CViewSetup &view) override { m_Views.push_back(view); }
	void DrawWorld(const Vector &, const QAngle &) override {}
	void DrawBrushModel(int, int, const Vector &, const QAngle &, int) override {}

	std::vector<CViewSetup> m_Views;
};

class ViewRenderTest : public ClientSimTest
{
protected:
	void SetUp() override
	{
		ClientSimTest::SetUp();
		MakeWorld();
		m_pSavedRenderView = g_pRenderView;
		g_pRenderView = &m_RenderView;
	}
	void TearDown() override
	{
		ViewRender().LevelInit();
		g_pRenderView = m_pSavedRenderView;
		ClientSimTest::TearDown();
	}

	CViewKeepingRenderView m_RenderView;
	IQEngineRenderView *m_pSavedRenderView = nullptr;
};

TEST_F(ViewRenderTest, EachFrameHandsTheLocalPlayersViewToTheEngine)
{
	ViewRender().Render(vrect_t{0, 0, 640, 480});
	EXPECT_TRUE(m_RenderView.m_Views.empty()) << "no local player, no view";

	C_BasePlayer *pPlayer = MakeLocalPlayer();
	pPlayer->SetLocalOrigin(Vector(10.0f, 20.0f, 30.0f));
	pPlayer->SetViewOffset(Vector(0.0f, 0.0f, 64.0f));
	pPlayer->pl.v_angle = QAngle(5.0f, 90.0f, 0.0f);
	pPlayer->m_Local.m_iFOV = 60;
	ViewRender().Render(vrect_t{0, 0, 640, 480});
	ASSERT_EQ(m_RenderView.m_Views.size(), 1u);
	const CViewSetup &view = m_RenderView.m_Views.back();
	EXPECT_EQ(view.origin, Vector(10.0f, 20.0f, 94.0f));
	EXPECT_EQ(view.angles, QAngle(5.0f, 90.0f, 0.0f));
	EXPECT_EQ(view.fov, 60.0f);
	EXPECT_EQ(view.width, 640);
}

TEST_F(ViewRenderTest, PitchDriftSpeedsUpTowardTheIdealPitchAndStops)
{
	C_BasePlayer *pPlayer = MakeLocalPlayer();
	pPlayer->SetGroundEntity(m_Trace.m_pWorld);
	// The ideal pitch is what prediction found last, whichever test that was.
	const float ideal = prediction ? prediction->GetIdealPitch() : 0.0f;
	pPlayer->SetLocalAngles(QAngle(ideal + 30.0f, 0.0f, 0.0f));
	m_Globals.m_flFrameTime = 0.01f;
	CViewRender &render = ViewRender();
	render.StopPitchDrift();
	m_Globals.m_flCurTime += 1.0f;
	render.StartPitchDrift();
	std::vector<float> steps;
	float previous = ideal + 30.0f;
	for (int frame = 0; frame < 40 && previous > ideal; ++frame)
	{
		render.DriftPitch();
		const float pitch = pPlayer->GetLocalAngles().x;
		steps.push_back(previous - pitch);
		previous = pitch;
	}
	ASSERT_GE(steps.size(), 3u);
	EXPECT_FLOAT_EQ(steps[0], 5.0f) << "500 degrees a second at first";
	EXPECT_GT(steps[1], steps[0]);
	EXPECT_FLOAT_EQ(previous, ideal) << "it stops at the ideal pitch";

	pPlayer->SetLocalAngles(QAngle(30.0f, 0.0f, 0.0f));
	render.StopPitchDrift();
	render.DriftPitch();
	EXPECT_FLOAT_EQ(pPlayer->GetLocalAngles().x, 30.0f) << "stopped";
}
} // namespace
