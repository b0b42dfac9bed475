/*
 * Drives the server's debug drawing calls and reads back the records they leave in the engine's
 * overlay service. The fixture publishes that service through g_pDebugOverlay and empties it
 * around each test. A test then adds a host, and where sight or ground matters also a text level
 * with the model and trace interfaces, before it draws. Drawn and EntityTexts pick records by kind
 * but keep the order of drawing, and many checks index into that order. The console switches,
 * picker mode, pause state and interface pointers are globals that outlive a test, so TearDown
 * resets them.
 */
#include "playertestfixture.h"

#include "dlls/entities/debug/debugframe.h"
#include "dlls/entities/debug/debugoverlay.h"
#include "dlls/entities/debug/overlaylines.h"
#include "dlls/entities/debug/picker.h"
#include "dlls/entities/debug/playerdrawings.h"
#include "dlls/entities/util/editorlink.h"
#include "dlls/gameinterface/commandclient.h"
#include "dlls/entities/io/eventqueue.h"
#include "engine/level/hostlevel.h"
#include "engine/level/levelloader.h"
#include "engine/services/debugoverlay.h"
#include "interfaces/ienginetraceserver.h"
#include "interfaces/iqmodelinfoserver.h"
#include "ostrum1/interface/interface.h"
#include "ostrum1/convar/convar.h"

#include <cmath>
#include <string>
#include <vector>

extern ConCommand picker;
extern ConVar debug_groundcross;
extern ConVar debug_measure;

// TearDown does not reset this switch, so the test that turns it on must turn it off again itself,
// before its first assertion can return early.
extern ConVar ent_messages_draw;

namespace
{
// Drawing for a listen-server host standing at the origin and looking along +x,
// read back from what the host's overlay service records.
class DebugDrawingTest : public PlayerTest
{
protected:
	void SetUp() override
	{
		PlayerTest::SetUp();
		// Counts such as "exactly four overlays" cover the whole service, so records left by
		// earlier tests have to go first.
		DebugOverlay().ClearAllOverlays();
		g_pDebugOverlay = &DebugOverlay();
		// While the queue is paused, timed entity text neither fades nor expires, so a leftover
		// pause would change what the timed-line test sees.
		g_InputEventQueue.SetPaused(false);
	}
	void TearDown() override
	{
		// The command toggles the mode. Dispatching it without this check would switch the picker
		// on for the next test.
		if (IsPickerMode())
			picker.Dispatch();
		debug_groundcross.SetValue(0);
		debug_measure.SetValue(0);
		UTIL_SetCommandClientIndex(0);
		// The ring of lines is kept apart from the overlay service, and the ring test expects it
		// to be empty at its start.
		ClearOverlayLines();
		// Set by AddHostInLevel and by the ring sight test. They are cleared together with the
		// level, so that no later test traces by accident.
		g_pEngineTrace = nullptr;
		g_pModelInfo = nullptr;
		HostLevel().SetLevel(nullptr);
		g_InputEventQueue.SetPaused(false);
		g_pDebugOverlay = nullptr;
		DebugOverlay().ClearAllOverlays();
		PlayerTest::TearDown();
	}

	// The host becomes m_Players[0] and has player index 1. Without it, lines and text are not
	// drawn at all.
	void AddHost() { AddPlayers(1); }

	// A host whose eyes are 64 units above the origin, looking as given, in a
	// level of the given brushes.
	void AddHostInLevel(const QAngle &eyes, const char *pszBrushes)
	{
		AddHost();
		// The expected positions build on this height: looking 45 degrees down from 64 units up
		// meets a floor at z 0 exactly 64 units ahead.
		m_Players[0]->SetViewOffset(Vector(0, 0, 64));
		m_Players[0]->ForceEyeAngles(eyes);
		std::string error;
		// The brushes go inside the worldspawn block, so they become part of the world itself.
		HostLevel().SetLevel(LoadLevelText(
			"drawing", std::string("{ \"classname\" \"worldspawn\" ") + pszBrushes + " }\n", error));
		// A failed ASSERT returns only from this helper. The calling test would run on, without
		// the two interfaces fetched below.
		ASSERT_TRUE(error.empty()) << error;
		g_pModelInfo = static_cast<IQModelInfoServer *>(CreateInterface(QMODELINFOSERVER_INTERFACE_VERSION, nullptr));
		g_pEngineTrace = static_cast<IEngineTraceServer *>(CreateInterface(ENGINETRACESERVER_INTERFACE_VERSION, nullptr));
	}

	// Returns copies, so a result stays valid after the test clears the service and draws again.
	std::vector<DebugOverlay_t> Drawn(DebugOverlayKind_t kind) const
	{
		std::vector<DebugOverlay_t> drawn;
		for (const DebugOverlay_t &overlay : DebugOverlay().Overlays())
			if (overlay.m_nKind == kind)
				drawn.push_back(overlay);
		return drawn;
	}
	// Joins the line offset and the text so that one comparison checks both: "Model:" at offset 2
	// becomes "2:Model:".
	std::vector<std::string> EntityTexts() const
	{
		std::vector<std::string> texts;
		for (const DebugOverlay_t &overlay : Drawn(OVERLAY_ENTITY_TEXT))
			texts.push_back(std::to_string(overlay.m_nLineOffset) + ":" + overlay.m_Text);
		return texts;
	}
};

// One segment in world space, and whether a host at the origin looking along +x should get it.
struct LineCase_t
{
	const char *m_pszName;
	Vector m_vecStart;
	Vector m_vecEnd;
	bool m_bDrawn;
};
} // namespace

// A segment is dropped only if both ends are too far away or both lie behind the host; one good
// end is enough. An end 9000 units off still counts as near, while two ends at 10000 do not.
TEST_F(DebugDrawingTest, HostLinesSkipWhatTheHostCannotSee)
{
	AddHost();
	const LineCase_t cases[] = {
		{"both ends far", Vector(10000, 0, 0), Vector(0, 10000, 0), false},
		{"one end near", Vector(9000, 0, 0), Vector(10000, 5000, 0), true},
		{"all behind", Vector(-10, 0, 0), Vector(-20, 50, 0), false},
		{"behind to front", Vector(-10, 0, 0), Vector(30, 0, 0), true},
	};
	for (const LineCase_t &line : cases)
	{
		DebugOverlay().ClearAllOverlays();
		DebugDrawLine(line.m_vecStart, line.m_vecEnd, 1, 2, 3, true, 0.0f);
		// The end point is passed twice, so the triangle has the same two distinct points as the
		// line and must share its verdict.
		DebugDrawTriangle(line.m_vecStart, line.m_vecEnd, line.m_vecEnd, 1, 2, 3, 4, true, 0.0f);
		EXPECT_EQ(Drawn(OVERLAY_LINE).size(), line.m_bDrawn ? 1u : 0u) << line.m_pszName;
		EXPECT_EQ(Drawn(OVERLAY_TRIANGLE).size(), line.m_bDrawn ? 1u : 0u) << line.m_pszName;
	}
	// A text has a single point, so being behind the host is enough to drop it.
	DebugDrawText(Vector(-5, 0, 0), "behind", false, 1.0f);
	DebugDrawText(Vector(5, 0, 0), "ahead", false, 1.0f);
	const auto texts = Drawn(OVERLAY_TEXT);
	ASSERT_EQ(texts.size(), 1u);
	EXPECT_EQ(texts[0].m_Text, "ahead");
}

TEST_F(DebugDrawingTest, AnInputIsDrawnAsALineFromItsCallerAndItsName)
{
	AddHost();
	CBaseEntity *pCaller = Create("test_io_recorder", "caller");
	CBaseEntity *pReceiver = Create("test_io_recorder", "receiver");
	// Both entities stand ahead of the host. Otherwise the line and the text could be dropped as
	// out of view and the count below would fall short.
	pCaller->SetAbsOrigin(Vector(50, 0, 0));
	pReceiver->SetAbsOrigin(Vector(60, 10, 0));
	DebugOverlay().ClearAllOverlays();
	ent_messages_draw.SetValue(1);
	pReceiver->AcceptInput("Record", nullptr, pCaller, variant_t(), 0);
	ent_messages_draw.SetValue(0);
	const auto &overlays = DebugOverlay().Overlays();
	// The order is fixed: the line, the caller's box, the input's name, the receiver's box. The
	// checks below index into it.
	ASSERT_EQ(overlays.size(), 4u);
	EXPECT_EQ(overlays[0].m_nKind, OVERLAY_LINE);
	EXPECT_EQ(overlays[0].m_vecPoints[1], Vector(60, 10, 0));
	EXPECT_FALSE(overlays[0].m_bNoDepthTest);
	EXPECT_EQ(overlays[1].m_nKind, OVERLAY_BOX);
	EXPECT_EQ(overlays[2].m_nKind, OVERLAY_TEXT);
	EXPECT_EQ(overlays[2].m_Text, "Record");
	EXPECT_EQ(overlays[3].m_nKind, OVERLAY_BOX);
	EXPECT_EQ(overlays[3].m_vecPoints[0], Vector(60, 10, 0));
}

// All three shapes are near the origin, so distance is not what drops the line and the text: they
// need a host to be judged against. The box is passed on without one, which leaves one record from
// three calls.
TEST_F(DebugDrawingTest, WithoutHostOnlyForwardedShapesAreDrawn)
{
	DebugDrawLine(Vector(1, 0, 0), Vector(2, 0, 0), 1, 2, 3, true, 0.0f);
	DebugDrawText(Vector(1, 0, 0), "text", false, 0.0f);
	DebugDrawBox(Vector(0, 0, 0), Vector(-1, -1, -1), Vector(1, 1, 1), 1, 2, 3, 4, 0.0f);
	ASSERT_EQ(DebugOverlay().Overlays().size(), 1u);
	EXPECT_EQ(DebugOverlay().Overlays()[0].m_nKind, OVERLAY_BOX);
}

TEST_F(DebugDrawingTest, ShapesAreMadeOfHostLines)
{
	AddHost();
	// The size reaches out to each side of the centre: 50 - 4 = 46 to 50 + 4 = 54 along x, and up
	// to z 4 on the third line.
	DebugDrawCross3D(Vector(50, 0, 0), 4.0f, 1, 2, 3, false, 0.0f);
	auto lines = Drawn(OVERLAY_LINE);
	ASSERT_EQ(lines.size(), 3u);
	EXPECT_EQ(lines[0].m_vecPoints[0], Vector(46, 0, 0));
	EXPECT_EQ(lines[0].m_vecPoints[1], Vector(54, 0, 0));
	EXPECT_EQ(lines[2].m_vecPoints[1], Vector(50, 0, 4));

	DebugOverlay().ClearAllOverlays();
	// Only the floor of the box is drawn. The x corners are 100 - 1 = 99 and 100 + 1 = 101, and
	// the height of 5 in the maxs shows up nowhere.
	DebugDrawFlatRectangle(Vector(100, 0, 0), Vector(-1, -2, 0), Vector(1, 2, 5), 1, 2, 3, false, 0.0f);
	lines = Drawn(OVERLAY_LINE);
	ASSERT_EQ(lines.size(), 4u);
	// Round the box's floor at the position, from its low corner.
	const Vector corners[4] = {Vector(99, -2, 0), Vector(101, -2, 0), Vector(101, 2, 0), Vector(99, 2, 0)};
	for (int i = 0; i < 4; ++i)
	{
		EXPECT_EQ(lines[i].m_vecPoints[0], corners[i]) << i;
		EXPECT_EQ(lines[i].m_vecPoints[1], corners[(i + 1) % 4]) << i;
	}

	DebugOverlay().ClearAllOverlays();
	// The line is given at z 0 and drawn at z 0.1.
	DebugDrawLiftedLine(Vector(10, 0, 0), Vector(20, 0, 0), 1, 2, 3, false, 0.0f);
	lines = Drawn(OVERLAY_LINE);
	ASSERT_EQ(lines.size(), 1u);
	EXPECT_FLOAT_EQ(lines[0].m_vecPoints[1].z, 0.1f);

	DebugOverlay().ClearAllOverlays();
	// The line is 130 - 10 = 120 units long, so steps of 24 give 120 / 24 = 5 ticks, and with the
	// line itself 6 records. Only the fifth tick is labelled.
	DebugDrawTickMarkedLine(Vector(10, 0, 0), Vector(130, 0, 0), 24.0f, 5, 255, 0, 0, false, 0.0f);
	EXPECT_EQ(Drawn(OVERLAY_LINE).size(), 6u);
	const auto labels = Drawn(OVERLAY_TEXT);
	ASSERT_EQ(labels.size(), 1u);
	EXPECT_EQ(labels[0].m_Text, "5");
}

TEST_F(DebugDrawingTest, OverlayRingKeepsTheLastTwentyLines)
{
	AddHost();
	// Slots that were never filled must not be drawn as lines.
	DrawOverlayLines();
	EXPECT_TRUE(DebugOverlay().Overlays().empty());
	// The start's x tells the lines apart: i = 0 gives 1 and i = 24 gives 25.
	for (int i = 0; i < 25; ++i)
		AddOverlayLine(Vector(static_cast<float>(i + 1), 0, 0), Vector(static_cast<float>(i + 1), 1, 0), true);
	DrawOverlayLines();
	const auto lines = Drawn(OVERLAY_LINE);
	ASSERT_EQ(lines.size(), 20u);
	std::vector<float> starts;
	for (const DebugOverlay_t &line : lines)
		starts.push_back(line.m_vecPoints[0].x);
	// Lines are drawn in slot order, not by age. The first twenty fill the slots with 1 to 20,
	// then 21 to 25 overwrite the slots of 1 to 5, so the first slot now holds 21.
	EXPECT_EQ(starts.front(), 21.0f);
	// 5 is the last line to be overwritten, so it marks the edge of what is lost.
	EXPECT_EQ(std::count(starts.begin(), starts.end(), 5.0f), 0);
	EXPECT_EQ(lines[0].m_Color[0], 255);
	EXPECT_EQ(lines[0].m_flTimeLeft, 0.0f);
}

TEST_F(DebugDrawingTest, RingLinesThatTestSightTurnRedWhenBlocked)
{
	AddHost();
	std::string error;
	HostLevel().SetLevel(LoadLevelText("sight", "{ \"classname\" \"worldspawn\" { box ( 100 -512 -64 ) ( 110 200 64 ) } }\n", error));
	ASSERT_TRUE(error.empty()) << error;
	g_pModelInfo = static_cast<IQModelInfoServer *>(CreateInterface(QMODELINFOSERVER_INTERFACE_VERSION, nullptr));
	g_pEngineTrace = static_cast<IEngineTraceServer *>(CreateInterface(ENGINETRACESERVER_INTERFACE_VERSION, nullptr));
	// The wall spans x 100 to 110 and y -512 to 200. This line crosses it at y 0; the next passes
	// at y 300, beyond its end; the third lies wholly inside it at x 105. The fourth repeats the
	// first without the sight test and so keeps its colour.
	AddOverlayLine(Vector(10, 0, 0), Vector(200, 0, 0), true, true);
	AddOverlayLine(Vector(10, 300, 0), Vector(200, 300, 0), true, true);
	AddOverlayLine(Vector(105, 0, 0), Vector(105, 0, 10), true, true);
	AddOverlayLine(Vector(10, 0, 0), Vector(200, 0, 0), true, false);
	DrawOverlayLines();
	// The green channel alone tells the outcome: 0 for a blocked line, 255 for a clear or an
	// untested one.
	std::vector<int> greens;
	for (const DebugOverlay_t &line : Drawn(OVERLAY_LINE))
		greens.push_back(line.m_Color[1]);
	EXPECT_EQ(greens, (std::vector<int>{0, 255, 0, 255})) << "through the wall, past its end, inside it, untested";
}

TEST_F(DebugDrawingTest, FrameDrawsTheSelectedEntityOverlaysOnlyWithDeveloper)
{
	AddHost();
	CBaseEntity *pEntity = Create("test_util_player", "probe");
	pEntity->SetAbsOrigin(Vector(40, 0, 0));
	pEntity->m_debugOverlays = OVERLAY_TEXT_BIT | OVERLAY_NAME_BIT | OVERLAY_PIVOT_BIT | OVERLAY_MESSAGE_BIT;
	// The entity's overlay bits are set, yet without developer mode they must have no effect.
	DrawFrameDebugOverlays(false);
	EXPECT_TRUE(DebugOverlay().Overlays().empty());

	DrawFrameDebugOverlays(true);
	const std::string index = std::to_string(pEntity->entindex());
	// A player is an animated entity: its sequence lines follow the base lines.
	EXPECT_EQ(EntityTexts(), (std::vector<std::string>{"0:[probe]", "1:(" + index + ") Name: probe (test_util_player)",
													   "2:Model:", "3:Sequence: (  0) No model!",
													   "4:Activity No model!", "5:Cycle: 0.00000", "0:probe"}));
	const auto pivot = Drawn(OVERLAY_LINE);
	ASSERT_EQ(pivot.size(), 3u);
	// The entity stands at x 40, and the first pivot line reaches 20 units along x, to 60.
	EXPECT_EQ(pivot[0].m_vecPoints[1], Vector(60, 0, 0));
	EXPECT_EQ(pivot[0].m_Color[0], 255);
	EXPECT_TRUE(pivot[0].m_bNoDepthTest);
}

// Timed text needs neither a host nor any overlay bit on the entity, so none is set here.
TEST_F(DebugDrawingTest, TimedLinesFadeExpireAndHoldWhilePaused)
{
	CBaseEntity *pEntity = Create("test_util_player", "traced");
	// Times count in whole seconds: text added at 5.9 for 10 seconds runs from 5 to 15, not to
	// 15.9.
	m_Globals.m_flCurTime = 5.9f;
	pEntity->AddTimedOverlayText("old", 10);
	m_Globals.m_flCurTime = 14.0f;
	pEntity->AddTimedOverlayText("new", 10);
	DrawFrameDebugOverlays(true);
	auto texts = Drawn(OVERLAY_ENTITY_TEXT);
	ASSERT_EQ(texts.size(), 2u);
	EXPECT_EQ(texts[0].m_Text, "new");
	EXPECT_EQ(texts[0].m_nLineOffset, 1);
	EXPECT_EQ(texts[0].m_Color[0], 255);
	EXPECT_EQ(texts[1].m_Text, "old");
	EXPECT_EQ(texts[1].m_Color[0], 185);
	// At time 14 the old text is 14 - 5 = 9 seconds into its 10, so it has faded by 255 * 9 / 10 =
	// 229.5, cut to 229. Its red has also dropped from the 255 of fresh text to 185.
	EXPECT_EQ(texts[1].m_Color[3], 255 - 229);

	// Half a second past the old text's end at 15. While paused it must stay, at full alpha and in
	// the bright colour, as if new.
	m_Globals.m_flCurTime = 15.5f;
	g_InputEventQueue.SetPaused(true);
	DebugOverlay().ClearAllOverlays();
	DrawFrameDebugOverlays(true);
	texts = Drawn(OVERLAY_ENTITY_TEXT);
	ASSERT_EQ(texts.size(), 2u);
	EXPECT_EQ(texts[1].m_Color[3], 255);
	EXPECT_EQ(texts[1].m_Color[1], 205);

	// The clock has not moved. Ending the pause is enough for the old text to expire on the next
	// draw.
	g_InputEventQueue.SetPaused(false);
	DebugOverlay().ClearAllOverlays();
	DrawFrameDebugOverlays(true);
	texts = Drawn(OVERLAY_ENTITY_TEXT);
	ASSERT_EQ(texts.size(), 1u);
	EXPECT_EQ(texts[0].m_Text, "new");
}

TEST_F(DebugDrawingTest, PickerDrawsWhatTheDebuggingPlayerLooksAt)
{
	AddHost();
	CBaseEntity *pPicked = Create("test_util_player", "picked");
	pPicked->SetAbsOrigin(Vector(100, 0, 0));
	// The command takes its player from this index. It is put back to 0 before drawing, so the
	// checks below prove that picker mode remembers the player itself.
	UTIL_SetCommandClientIndex(1);
	picker.Dispatch();
	UTIL_SetCommandClientIndex(0);
	EXPECT_TRUE(IsPickerMode());
	EXPECT_EQ(GetDebugPlayerIndex(), 1);

	// Developer mode is off: the picker draws its target regardless.
	DrawFrameDebugOverlays(false);
	const std::string index = std::to_string(pPicked->entindex());
	EXPECT_EQ(EntityTexts(), (std::vector<std::string>{"1:(" + index + ") Name: picked (test_util_player)", "2:Model:",
													   "3:Sequence: (  0) No model!", "4:Activity No model!",
													   "5:Cycle: 0.00000"}));
	EXPECT_EQ(Drawn(OVERLAY_BOX).size(), 1u);
	EXPECT_EQ(Drawn(OVERLAY_LINE).size(), 3u);
	// The picked entity was drawn with text, box and pivot, but none of that may stay behind in
	// its own overlay bits.
	EXPECT_EQ(pPicked->m_debugOverlays, 0);

	// A second dispatch leaves the mode and forgets the player.
	picker.Dispatch();
	EXPECT_FALSE(IsPickerMode());
	EXPECT_EQ(GetDebugPlayerIndex(), 0);
	DebugOverlay().ClearAllOverlays();
	DrawFrameDebugOverlays(false);
	EXPECT_TRUE(DebugOverlay().Overlays().empty());
}

namespace
{
// A floor with its top at z 0 and a wall across the view 200 units ahead.
constexpr const char *FLOOR_AND_WALL = "{ box ( -1024 -1024 -16 ) ( 1024 1024 0 ) } { box ( 200 -512 0 ) ( 210 512 256 ) }";

// Compares the ends in order, so a reversed line fails. The tolerance takes up small rounding in
// traced positions.
void ExpectLine(const DebugOverlay_t &line, const Vector &start, const Vector &end, const char *pszWhat)
{
	for (int i = 0; i < 3; ++i)
	{
		EXPECT_NEAR(line.m_vecPoints[0][i], start[i], 0.1f) << pszWhat;
		EXPECT_NEAR(line.m_vecPoints[1][i], end[i], 0.1f) << pszWhat;
	}
}
} // namespace

TEST_F(DebugDrawingTest, GroundCrossMarksOnlyWalkableSurfaces)
{
	AddHostInLevel(QAngle(45, 0, 0), FLOOR_AND_WALL);
	DebugDrawGroundCrossHair();
	auto lines = Drawn(OVERLAY_LINE);
	ASSERT_EQ(lines.size(), 2u);
	// From 64 units up, looking 45 degrees down, the eyes meet the floor at x 64. The arms reach 6
	// units each way, 58 to 70, and are drawn 1 unit above the floor.
	ExpectLine(lines[0], Vector(58, 0, 1), Vector(70, 0, 1), "along x");
	ExpectLine(lines[1], Vector(64, -6, 1), Vector(64, 6, 1), "along y");
	for (const DebugOverlay_t &line : lines)
	{
		EXPECT_EQ(std::vector<int>(line.m_Color, line.m_Color + 3), (std::vector<int>{255, 0, 0}));
		EXPECT_FALSE(line.m_bNoDepthTest);
		EXPECT_EQ(line.m_flTimeLeft, 0.0f);
	}

	// Positive pitch looks down. At pitch 0 the view meets the upright wall, which cannot be
	// walked on. At -45 it has risen to 64 + 200 = 264 on reaching the wall, above its top at 256,
	// and hits nothing.
	for (const QAngle &eyes : {QAngle(0, 0, 0), QAngle(-45, 0, 0)})
	{
		DebugOverlay().ClearAllOverlays();
		m_Players[0]->ForceEyeAngles(eyes);
		DebugDrawGroundCrossHair();
		EXPECT_TRUE(DebugOverlay().Overlays().empty()) << "the wall, the open sky";
	}
}

TEST_F(DebugDrawingTest, FrameDrawsThePlayerDrawingsOnlyWhileTheirSwitchesAreOn)
{
	AddHostInLevel(QAngle(45, 0, 0), FLOOR_AND_WALL);
	DrawFrameDebugOverlays(false);
	EXPECT_TRUE(DebugOverlay().Overlays().empty());
	debug_groundcross.SetValue(1);
	DrawFrameDebugOverlays(false);
	EXPECT_EQ(Drawn(OVERLAY_LINE).size(), 2u);
	EXPECT_TRUE(Drawn(OVERLAY_BOX).empty());
	debug_groundcross.SetValue(0);
	debug_measure.SetValue(1);
	DebugOverlay().ClearAllOverlays();
	DrawFrameDebugOverlays(false);
	// Only the box is checked, because the measure overlay marks its point with one whether or not
	// the point is in view.
	EXPECT_EQ(Drawn(OVERLAY_BOX).size(), 1u);
}

TEST_F(DebugDrawingTest, PointInFrontOfThePlayerLiesThreeHundredUnitsAwayFlat)
{
	EXPECT_EQ(EditorLink_PointInFrontOfPlayer(), Vector(0, 0, 0)) << "no player";
	AddHostInLevel(QAngle(60, 90, 0), FLOOR_AND_WALL);
	const Vector point = EditorLink_PointInFrontOfPlayer();
	EXPECT_NEAR(point.x, 0.0f, 1e-3f);
	EXPECT_NEAR(point.y, 300.0f, 1e-3f);
	// The 300 units are measured along the ground, so the drop follows from the pitch: 64 - 300 *
	// tan(60) is about -455.6. That is far below the floor's underside at -16, so the floor does
	// not stop the point.
	EXPECT_NEAR(point.z, 64.0f - 300.0f * std::tan(60.0f * static_cast<float>(M_PI) / 180.0f), 1e-2f);
	// Looking straight down leaves no flat direction to measure along. The 300 units then run
	// along the eyes instead: 64 - 300 = -236.
	m_Players[0]->ForceEyeAngles(QAngle(90, 0, 0));
	const Vector below = EditorLink_PointInFrontOfPlayer();
	EXPECT_NEAR(below.z, -236.0f, 1e-2f) << "straight down: along the eyes";
	EXPECT_NEAR(below.x, 0.0f, 1e-3f);
}

TEST_F(DebugDrawingTest, MeasureOverlayRulesRightAndLeftOfAPointInView)
{
	// Looking along +x: the right is -y, where a wall stands 100 units off; the
	// left is open.
	AddHostInLevel(QAngle(0, 0, 0), "{ box ( -1024 -1024 -16 ) ( 1024 1024 0 ) } "
									 "{ box ( 0 -110 0 ) ( 600 -100 256 ) }");
	DebugDrawMeasureOverlay();
	const auto boxes = Drawn(OVERLAY_BOX);
	ASSERT_EQ(boxes.size(), 1u);
	EXPECT_NEAR(boxes[0].m_vecPoints[0].x, 300.0f, 0.1f);
	EXPECT_NEAR(boxes[0].m_vecPoints[0].z, 0.0f, 0.1f) << "on the ground below the point";
	// A box record holds its position in point 0 and its mins and maxs, relative to that position,
	// in points 1 and 2.
	EXPECT_EQ(boxes[0].m_vecPoints[1], Vector(-2, -2, -2));
	EXPECT_EQ(boxes[0].m_vecPoints[2], Vector(2, 2, 2));
	EXPECT_EQ(std::vector<int>(boxes[0].m_Color, boxes[0].m_Color + 3), (std::vector<int>{255, 255, 255}));

	const auto lines = Drawn(OVERLAY_LINE);
	// The right line, its 4 ticks, then the left line and its 16 ticks.
	ASSERT_EQ(lines.size(), 1u + 4u + 1u + 16u);
	// Index 0 is the right ruler and its ticks take 1 to 4, so the left ruler is at index 5.
	EXPECT_NEAR(lines[0].m_vecPoints[1].y, -100.0f, 0.1f) << "stops at the wall";
	EXPECT_NEAR(lines[5].m_vecPoints[1].y, 400.0f, 0.1f) << "reaches 400 units";
	EXPECT_EQ(lines[0].m_Color[0], 255);
	EXPECT_EQ(lines[0].m_Color[1], 0);
	std::vector<std::string> labels;
	for (const DebugOverlay_t &text : Drawn(OVERLAY_TEXT))
		labels.push_back(text.m_Text);
	// Every fifth tick is labelled. The right ruler has only 4 ticks, so all three labels belong
	// to the left one.
	EXPECT_EQ(labels, (std::vector<std::string>{"5", "10", "15"}));
}

TEST_F(DebugDrawingTest, AViewCheckedTextNeedsALineOfSightToItsOrigin)
{
	AddHostInLevel(QAngle(0, 0, 0), FLOOR_AND_WALL);
	DebugDrawText(Vector(300, 0, 64), "behind the wall", true, 1.0f);
	DebugDrawText(Vector(300, 0, 64), "unchecked", false, 1.0f);
	// The wall's face at x 200 is only 5 units short of this text, and it is still shown. The
	// first text, 100 units behind that face, is not.
	DebugDrawText(Vector(205, 0, 64), "in the wall", true, 1.0f);
	DebugDrawText(Vector(100, 0, 64), "in sight", true, 1.0f);
	std::vector<std::string> texts;
	for (const DebugOverlay_t &text : Drawn(OVERLAY_TEXT))
		texts.push_back(text.m_Text);
	EXPECT_EQ(texts, (std::vector<std::string>{"unchecked", "in the wall", "in sight"}));
}

// The point 300 units ahead lies behind the wall at 200. Both rulers and their labels are left
// out, and the marker box changes from white to pink.
TEST_F(DebugDrawingTest, MeasureOverlayOfAPointOutOfViewIsOnlyAPinkMarker)
{
	AddHostInLevel(QAngle(0, 0, 0), FLOOR_AND_WALL);
	DebugDrawMeasureOverlay();
	ASSERT_EQ(DebugOverlay().Overlays().size(), 1u);
	const DebugOverlay_t &marker = DebugOverlay().Overlays()[0];
	EXPECT_EQ(marker.m_nKind, OVERLAY_BOX);
	EXPECT_EQ(std::vector<int>(marker.m_Color, marker.m_Color + 3), (std::vector<int>{255, 100, 100}));
}
