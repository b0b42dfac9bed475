// The world's decals are drawn with its faces: a world list drawn with the
// world's faces records each decal shot at the world once in the view (however
// many passes draw the world there), and a list drawn without them (the water
// alone) records none.
#include "renderviewfixture.h"

#include "engine/level/hostlevel.h"
#include "engine/services/engineserver.h"

namespace
{
using namespace renderviewtest;

// The room's world model, and a point on the face of its wall at x = 256.
constexpr int WORLD_MODEL = 1;
const Vector ON_THE_WALL(256.0f, 0.0f, 100.0f);

class WorldDecalsTest : public RenderViewTest
{
protected:
	void SetUp() override
	{
		RenderViewTest::SetUp();
		const int nDecal = EngineServer().PrecacheDecal("decals/concrete/shot1", false);
		ASSERT_GT(nDecal, 0);
		EngineEffects().DecalShoot(nDecal, 0, HostLevel().Models().Get(WORLD_MODEL), Vector(0.0f, 0.0f, 0.0f),
								   QAngle(0.0f, 0.0f, 0.0f), ON_THE_WALL, nullptr, 0);
		m_pList = m_pRenderView->CreateWorldList();
		WorldListLeaves_t leaves;
		m_pRenderView->BuildWorldList(m_pList, leaves, true, -1);
	}
	void TearDown() override
	{
		m_pRenderView->DestroyWorldList(m_pList);
		RenderViewTest::TearDown();
	}

	// The decals of the main view after drawing the world list once with each
	// of the flags.
	std::vector<const DrawItem_t *> DecalsDrawnWith(std::initializer_list<int> passes)
	{
		CDrawListRecorder::Get().BeginFrame(2, ROOM_SCREEN_WIDTH, ROOM_SCREEN_HEIGHT);
		m_pRenderView->SetMainView(EyeAt(0.0f, 0.0f, 64.0f));
		for (int nFlags : passes)
			m_pRenderView->DrawWorldList(m_pList, nFlags, 0.0f);
		const DrawFrame_t &frame = FinishFrame();
		std::vector<const DrawItem_t *> decals;
		for (const DrawView_t &view : frame.m_Views)
			for (const DrawItem_t *pItem : ItemsOfKind(view, DRAW_ITEM_DECAL))
				decals.push_back(pItem);
		return decals;
	}

	IQWorldList *m_pList = nullptr;
};

TEST_F(WorldDecalsTest, AWorldListDrawingTheWorldsFacesDrawsItsDecalsOnceAView)
{
	constexpr int WORLD_FACES = WORLD_DRAW_WORLD | WORLD_DRAW_ABOVE_WATER | WORLD_DRAW_UNDER_WATER;
	struct Case_t
	{
		const char *m_pszName;
		std::initializer_list<int> m_Passes;
		size_t m_nDecals;
	} const cases[] = {
		{"the world's faces", {WORLD_FACES}, 1u},
		{"above and under the water",
		 {WORLD_DRAW_WORLD | WORLD_DRAW_ABOVE_WATER, WORLD_DRAW_WORLD | WORLD_DRAW_UNDER_WATER},
		 1u},
		{"the water alone", {WORLD_DRAW_WATER}, 0u},
	};
	for (const Case_t &c : cases)
	{
		const std::vector<const DrawItem_t *> decals = DecalsDrawnWith(c.m_Passes);
		ASSERT_EQ(decals.size(), c.m_nDecals) << c.m_pszName;
		for (const DrawItem_t *pDecal : decals)
		{
			EXPECT_EQ(pDecal->m_strMaterial, "decals/concrete/shot1") << c.m_pszName;
			EXPECT_EQ(pDecal->m_nEntity, 0) << c.m_pszName;
		}
	}
	CDrawListRecorder::Get().BeginFrame(3, ROOM_SCREEN_WIDTH, ROOM_SCREEN_HEIGHT);
}
} // namespace
