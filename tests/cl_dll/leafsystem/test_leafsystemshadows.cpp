// Shadows in the leaf system: a shadow lies in the leaves its projection
// sweeps and falls once on each renderable there that takes shadows, and the
// shadows of some leaves are told once each.
#include "leafsystemfixture.h"

#include "cl_dll/clientframework/shadows/clientshadowmgr.h"

namespace leafsystemtest
{
namespace
{
class CShadowRecorder final : public IClientLeafShadowEnum
{
public:
	explicit CShadowRecorder(int nStopAfter = -1) : m_nStopAfter(nStopAfter) {}
	bool EnumShadow(ClientShadowHandle_t hShadow) override
	{
		m_Told.push_back(hShadow);
		return static_cast<int>(m_Told.size()) != m_nStopAfter;
	}
	std::vector<ClientShadowHandle_t> m_Told;

private:
	int m_nStopAfter;
};

// The renderable made a static prop, which can take shadows, and placed.
ClientRenderHandle_t StaticProp(CBoxRenderable &prop)
{
	ClientLeafSystem().CreateRenderableHandle(&prop, true);
	ClientLeafSystem().RenderableChanged(prop.RenderHandle());
	ClientLeafSystem().PreRender();
	return prop.RenderHandle();
}

TEST_F(LeafSystemTest, AShadowOverFiveLeavesFallsOnceOnARenderableInThemAll)
{
	CBoxRenderable prop(10, 490), sprite(10, 490), refusing(10, 490);
	refusing.m_bTakesShadows = false;
	const ClientRenderHandle_t hProp = StaticProp(prop);
	const ClientRenderHandle_t hRefusing = StaticProp(refusing);
	ClientLeafSystem().AddRenderable(&sprite, RENDER_GROUP_OPAQUE_ENTITY);
	ClientLeafSystem().PreRender();
	ASSERT_EQ(ClientLeafSystem().GetRenderableLeaves(hProp).size(), 5u);

	const unsigned short hShadow = ClientLeafSystem().AddShadow(77, 0);
	for (int nProjection = 0; nProjection < 2; ++nProjection)
	{
		const int nApplied = ClientShadowMgr().ReceiverApplyCount();
		ClientLeafSystem().ProjectShadow(hShadow, Vector(0, 0, 100), Vector(1, 0, 0), Vector2D(20, 10), 480);
		EXPECT_EQ(ClientLeafSystem().GetReceivedShadows(hProp), (std::vector<ClientShadowHandle_t>{77}))
			<< "projection " << nProjection;
		EXPECT_EQ(ClientShadowMgr().ReceiverApplyCount() - nApplied, 1) << "the shadow manager told once";
	}
	EXPECT_TRUE(ClientLeafSystem().GetReceivedShadows(sprite.RenderHandle()).empty()) << "neither prop nor model";
	EXPECT_TRUE(ClientLeafSystem().GetReceivedShadows(hRefusing).empty());

	// A renderable placed anew under the shadow takes it again, once; a static
	// prop keeps the engine's shadows, so none are cleared.
	const int nCleared = ClientShadowMgr().ReceiverClearCount();
	ClientLeafSystem().RenderableChanged(hProp);
	ClientLeafSystem().PreRender();
	EXPECT_EQ(ClientLeafSystem().GetReceivedShadows(hProp), (std::vector<ClientShadowHandle_t>{77}));
	EXPECT_EQ(ClientShadowMgr().ReceiverClearCount(), nCleared);
	ClientLeafSystem().RemoveShadow(hShadow);
	EXPECT_TRUE(ClientLeafSystem().GetReceivedShadows(hProp).empty());
	for (IClientRenderable *pRenderable :
		 {static_cast<IClientRenderable *>(&prop), static_cast<IClientRenderable *>(&sprite),
		  static_cast<IClientRenderable *>(&refusing)})
		ClientLeafSystem().RemoveRenderable(pRenderable->RenderHandle());
}

struct FlashlightCase
{
	// The world box the flashlight's unit cube of shadow space covers, along x.
	float m_flMinX;
	float m_flMaxX;
	std::vector<ClientShadowHandle_t> m_FallsOn;
	std::vector<ClientShadowHandle_t> m_InLeafTwo;
};

// The world-to-shadow transform taking x from flMinX .. flMaxX (and y, z from
// -50 .. 50) onto 0 .. 1.
Matrix4x4 FlashlightOver(float flMinX, float flMaxX)
{
	const float flWidth = flMaxX - flMinX;
	return Matrix4x4(1 / flWidth, 0, 0, -flMinX / flWidth, 0, 0.01f, 0, 0.5f, 0, 0, 0.01f, 0.5f, 0, 0, 0, 1);
}

TEST_F(LeafSystemTest, AFlashlightLiesInTheLeavesOfItsFrustumsBox)
{
	const FlashlightCase cases[] = {
		{210, 290, {9}, {9}},
		{420, 480, {}, {}},
		{150, 250, {9}, {9}},
	};
	for (const FlashlightCase &c : cases)
	{
		CBoxRenderable prop(220, 280);
		const ClientRenderHandle_t hProp = StaticProp(prop);
		const unsigned short hFlashlight = ClientLeafSystem().AddShadow(9, 0);
		ClientLeafSystem().ProjectFlashlight(hFlashlight, FlashlightOver(c.m_flMinX, c.m_flMaxX));
		EXPECT_EQ(ClientLeafSystem().GetReceivedShadows(hProp), c.m_FallsOn) << c.m_flMinX;
		const unsigned short leaves[] = {2};
		CShadowRecorder told;
		ClientLeafSystem().EnumerateShadowsInLeaves(1, leaves, &told);
		EXPECT_EQ(told.m_Told, c.m_InLeafTwo) << c.m_flMinX;
		ClientLeafSystem().RemoveShadow(hFlashlight);
		ClientLeafSystem().RemoveRenderable(hProp);
	}
	// Projected anew, the flashlight leaves the leaves it lay in.
	const unsigned short hFlashlight = ClientLeafSystem().AddShadow(9, 0);
	ClientLeafSystem().ProjectFlashlight(hFlashlight, FlashlightOver(210, 290));
	ClientLeafSystem().ProjectFlashlight(hFlashlight, FlashlightOver(610, 690));
	const unsigned short leaves[] = {2, 6};
	CShadowRecorder told;
	ClientLeafSystem().EnumerateShadowsInLeaves(2, leaves, &told);
	EXPECT_EQ(told.m_Told, (std::vector<ClientShadowHandle_t>{9}));
	CShadowRecorder inTwo;
	ClientLeafSystem().EnumerateShadowsInLeaves(1, leaves, &inTwo);
	EXPECT_TRUE(inTwo.m_Told.empty());
}

TEST_F(LeafSystemTest, TheShadowsOfSomeLeavesAreToldOnceEach)
{
	const unsigned short hWide = ClientLeafSystem().AddShadow(5, 0);
	const unsigned short hNarrow = ClientLeafSystem().AddShadow(6, 0);
	ClientLeafSystem().ProjectShadow(hWide, Vector(150, 0, 0), Vector(1, 0, 0), Vector2D(10, 10), 100);
	ClientLeafSystem().ProjectShadow(hNarrow, Vector(250, 0, 0), Vector(0, 0, -1), Vector2D(10, 10), 50);
	const unsigned short leaves[] = {1, 2};
	CShadowRecorder all;
	ClientLeafSystem().EnumerateShadowsInLeaves(2, leaves, &all);
	EXPECT_EQ(all.m_Told, (std::vector<ClientShadowHandle_t>{5, 6}));
	CShadowRecorder first(1);
	ClientLeafSystem().EnumerateShadowsInLeaves(2, leaves, &first);
	EXPECT_EQ(first.m_Told, (std::vector<ClientShadowHandle_t>{5})) << "a false answer stops the telling";
	CShadowRecorder none;
	ClientLeafSystem().EnumerateShadowsInLeaves(0, leaves, &none);
	EXPECT_TRUE(none.m_Told.empty());
}
} // namespace
} // namespace leafsystemtest
