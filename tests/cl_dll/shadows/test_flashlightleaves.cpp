// A flashlight reaching the models in its leaves: with "r_flashlightmodels"
// on, the shadow manager hands each projected flashlight to the leaf system,
// which offers it to the receivers there, and the static prop in its frustum
// receives it from the host's static prop manager (one behind the light, in
// the same leaf, is offered it and culled); with it off, the leaf system is
// not told.
#include "../leafsystem/leafsystemfixture.h"

#include "cl_dll/clientframework/shadows/clientshadowconvars.h"
#include "cl_dll/clientframework/shadows/clientshadowmgr.h"
#include "engine/services/engineshadowmgr.h"
#include "engine/services/staticpropmgrclient.h"

#include <vector>

namespace flashlightleavestest
{
namespace
{
using namespace leafsystemtest;

class FlashlightLeavesTest : public LeafSystemTest
{
protected:
	void SetUp() override
	{
		LeafSystemTest::SetUp();
		g_pShadowMgr = &EngineShadowMgr();
		g_pStaticPropMgr = &StaticPropMgrClient();
		ClientShadowMgr().Init();
	}
	void TearDown() override
	{
		ClientShadowMgr().LevelShutdownPostEntity();
		ClientShadowMgr().Shutdown();
		r_flashlightmodels.SetValue(1);
		g_pStaticPropMgr = nullptr;
		g_pShadowMgr = nullptr;
		LeafSystemTest::TearDown();
	}
	// A static prop over x from flMinX to flMaxX, placed in its leaves.
	static ClientRenderHandle_t StaticProp(CBoxRenderable &prop)
	{
		ClientLeafSystem().CreateRenderableHandle(&prop, true);
		ClientLeafSystem().RenderableChanged(prop.RenderHandle());
		ClientLeafSystem().PreRender();
		return prop.RenderHandle();
	}
	// A flashlight at (50, 0, 0) shining along +x, 60 degrees wide, out to 400 units.
	static ClientShadowHandle_t Flashlight()
	{
		FlashlightState_t state;
		state.m_vecOrigin.Init(50.0f, 0.0f, 0.0f);
		state.m_vecDirection.Init(1.0f, 0.0f, 0.0f);
		state.m_flNearDistance = 4.0f;
		state.m_flFarDistance = 400.0f;
		state.m_flVerticalFov = 60.0f;
		return ClientShadowMgr().CreateFlashlight(state);
	}
};

TEST_F(FlashlightLeavesTest, AFlashlightFallsOnThePropInItsFrustumOnlyWhileModelsTakeFlashlights)
{
	CBoxRenderable ahead(200, 300), behind(-90, -10);
	const ClientRenderHandle_t hAhead = StaticProp(ahead);
	const ClientRenderHandle_t hBehind = StaticProp(behind);

	const ClientShadowHandle_t hFlashlight = Flashlight();
	const ShadowHandle_t hEngine = ClientShadowMgr().EngineShadow(hFlashlight);
	EXPECT_EQ(ClientLeafSystem().GetReceivedShadows(hAhead), std::vector<ClientShadowHandle_t>{hFlashlight});
	EXPECT_EQ(StaticPropMgrClient().ShadowsOnStaticProp(&ahead), std::vector<ShadowHandle_t>{hEngine});
	// Behind the light but in a leaf of its frustum's box: offered, and culled.
	EXPECT_EQ(ClientLeafSystem().GetReceivedShadows(hBehind), std::vector<ClientShadowHandle_t>{hFlashlight});
	EXPECT_TRUE(StaticPropMgrClient().ShadowsOnStaticProp(&behind).empty());
	ClientShadowMgr().DestroyFlashlight(hFlashlight);

	r_flashlightmodels.SetValue(0);
	const ClientShadowHandle_t hUntold = Flashlight();
	EXPECT_TRUE(ClientLeafSystem().GetReceivedShadows(hAhead).empty());
	EXPECT_TRUE(StaticPropMgrClient().ShadowsOnStaticProp(&ahead).empty());
	ClientShadowMgr().DestroyFlashlight(hUntold);
	ClientLeafSystem().RemoveRenderable(hAhead);
	ClientLeafSystem().RemoveRenderable(hBehind);
}
} // namespace
} // namespace flashlightleavestest
