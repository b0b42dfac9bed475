/*
 * Checks which boxes a delivered input leaves in the overlay service while message drawing is on,
 * and that one console command clears both the service and the entities' overlay bits. The fixture
 * publishes the service through g_pDebugOverlay, and a test may set that pointer to null to check
 * that drawing then does nothing.
 */
#include "iotestfixture.h"

#include "dlls/entities/debug/debugoverlay.h"
#include "engine/services/debugoverlay.h"
#include "ostrum1/convar/convar.h"

extern ConVar ent_messages_draw;
extern ConCommand clear_debug_overlays;

namespace
{
class DebugOverlayTest : public IoTest
{
protected:
	void SetUp() override
	{
		IoTest::SetUp();
		DebugOverlay().ClearAllOverlays();
		g_pDebugOverlay = &DebugOverlay();
	}
	void TearDown() override
	{
		ent_messages_draw.SetValue(0);
		g_pDebugOverlay = nullptr;
		DebugOverlay().ClearAllOverlays();
		IoTest::TearDown();
	}
};
} // namespace

TEST_F(DebugOverlayTest, MessageDrawingBoxesCallerAndReceiver)
{
	CBaseEntity *pCaller = Create("test_io_recorder", "caller");
	CBaseEntity *pReceiver = Create("test_io_recorder", "receiver");
	pCaller->SetAbsOrigin(Vector(10, 0, 0));
	pReceiver->SetAbsOrigin(Vector(0, 20, 0));
	// The switch is still off, so this delivery must leave no trace.
	pReceiver->AcceptInput("Record", nullptr, pCaller, variant_t(), 0);
	EXPECT_TRUE(DebugOverlay().Overlays().empty());

	ent_messages_draw.SetValue(1);
	pReceiver->AcceptInput("Record", nullptr, pCaller, variant_t(), 0);
	// No caller, so only the receiver is boxed: 2 + 1 = 3 records. No player is added here, so the
	// line and the name are missing.
	pReceiver->AcceptInput("Record", nullptr, nullptr, variant_t(), 0);
	const auto &overlays = DebugOverlay().Overlays();
	ASSERT_EQ(overlays.size(), 3u);
	EXPECT_EQ(overlays[0].m_vecPoints[0], Vector(10, 0, 0));
	EXPECT_EQ(overlays[0].m_Color[0], 255);
	EXPECT_EQ(overlays[1].m_vecPoints[0], Vector(0, 20, 0));
	EXPECT_EQ(overlays[1].m_Color[1], 255);
	EXPECT_EQ(overlays[1].m_vecPoints[2], Vector(4, 4, 4));
	EXPECT_EQ(overlays[1].m_flTimeLeft, 3.0f);
	EXPECT_EQ(overlays[2].m_vecPoints[0], Vector(0, 20, 0));
}

TEST_F(DebugOverlayTest, ClearDebugOverlaysClearsEveryEntitysBits)
{
	CBaseEntity *pEntity = Create("test_io_recorder", "e");
	pEntity->m_debugOverlays = OVERLAY_MESSAGE_BIT | OVERLAY_TEXT_BIT;
	// A lifetime of 5 seconds, so the box is gone later because of the command and not because it
	// ran out.
	DebugDrawBox(Vector(0, 0, 0), Vector(-1, -1, -1), Vector(1, 1, 1), 1, 2, 3, 4, 5.0f);
	ASSERT_EQ(DebugOverlay().Overlays().size(), 1u);
	clear_debug_overlays.Dispatch();
	EXPECT_EQ(pEntity->m_debugOverlays, 0);
	EXPECT_TRUE(DebugOverlay().Overlays().empty());
	g_pDebugOverlay = nullptr;
	DebugDrawGrid(Vector(0, 0, 0));
	EXPECT_TRUE(DebugOverlay().Overlays().empty());
}
