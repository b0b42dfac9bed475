// The map overview: world points to map and panel points, the centre kept so
// that the map's edges stay inside the panel (or the map centred at full
// zoom), player icons turned to their facing with health bars and names,
// fading tracks that leave out jumps, the players' records kept from game
// events (events for slots and teams outside 0..31 ignored), the panel
// following an entity, the players read from their entities, the zoom, the
// overview's console commands and a level without an overview file.
#include "mapoverviewfixture.h"

#include "cl_dll/clientframework/player/c_baseplayer.h"
#include "cl_dll/viewport/viewportpanelfactory.h"
#include "support/convarnamed.h"
#include "support/testsupport.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

namespace mapoverviewtest
{
void ExpectCorner(const QGuiVertex_t &vertex, float x, float y, const char *pszWhat)
{
	EXPECT_FLOAT_EQ(vertex.m_flPosition[0], x) << pszWhat;
	EXPECT_FLOAT_EQ(vertex.m_flPosition[1], y) << pszWhat;
}

void ExpectRect(const qguitest::SurfaceCall_t &call, int x0, int y0, int x1, int y1, Color color)
{
	EXPECT_EQ(call.m_n[0], x0);
	EXPECT_EQ(call.m_n[1], y0);
	EXPECT_EQ(call.m_n[2], x1);
	EXPECT_EQ(call.m_n[3], y1);
	EXPECT_EQ(call.m_Color, color);
}

TEST_F(MapOverviewTest, WorldPointsMapOntoTheOverviewImage)
{
	LoadTestOverview();
	ASSERT_NE(m_pOverview->GetMapTexture(), NO_TEXTURE_ID);
	const struct
	{
		Vector m_World;
		Vector2D m_Map;
	} rows[] = {
		{{0.0f, 0.0f, 100.0f}, {512.0f, 512.0f}},
		{{4096.0f, -4096.0f, 0.0f}, {1024.0f, 1024.0f}},
		{{-4096.0f, 4096.0f, 0.0f}, {0.0f, 0.0f}},
		// The map's y grows downwards as the world's decreases.
		{{800.0f, 800.0f, 0.0f}, {612.0f, 412.0f}},
	};
	for (const auto &row : rows)
	{
		const Vector2D map = m_pOverview->WorldToMap(row.m_World);
		EXPECT_FLOAT_EQ(map.x, row.m_Map.x) << row.m_World.x << " " << row.m_World.y;
		EXPECT_FLOAT_EQ(map.y, row.m_Map.y) << row.m_World.x << " " << row.m_World.y;
	}
}

TEST_F(MapOverviewTest, ThePanelHeightShowsAZoomthOfTheMapAndTheCentreKeepsTheEdgesInside)
{
	LoadTestOverview();
	Frame(400, 300, 2.0f);
	m_pOverview->SetCenter(Vector2D(512.0f, 512.0f));
	// At zoom 2 the 300 pixels of height show 512 map units: 256 above and below the centre.
	const Vector2D top = m_pOverview->MapToPanel(Vector2D(512.0f, 256.0f));
	const Vector2D bottomRight = m_pOverview->MapToPanel(Vector2D(768.0f, 768.0f));
	EXPECT_FLOAT_EQ(top.x, 200.0f);
	EXPECT_FLOAT_EQ(top.y, 0.0f);
	EXPECT_FLOAT_EQ(bottomRight.x, 350.0f);
	EXPECT_FLOAT_EQ(bottomRight.y, 300.0f);

	const struct
	{
		Vector2D m_Followed;
		Vector2D m_Centre;
	} rows[] = {
		{{0.0f, 0.0f}, {256.0f, 256.0f}},
		{{1024.0f, 600.0f}, {768.0f, 600.0f}},
		{{300.0f, 700.0f}, {300.0f, 700.0f}},
		{{-50.0f, 2000.0f}, {256.0f, 768.0f}},
	};
	for (const auto &row : rows)
	{
		m_pOverview->SetCenter(row.m_Followed);
		EXPECT_EQ(m_pOverview->GetViewOrigin(), row.m_Followed);
		EXPECT_EQ(m_pOverview->GetMapCenter(), row.m_Centre) << row.m_Followed.x << " " << row.m_Followed.y;
	}
}

TEST_F(MapOverviewTest, AtOrBelowTheFullZoomTheMapIsCentredWhateverIsFollowed)
{
	LoadOverview("widemap", {{"material", "overviews/widemap"}, {"scale", "4"}, {"zoom", "2"}});
	for (const float flZoom : {2.0f, 1.0f, CMapOverview::FULL_ZOOM})
	{
		m_pOverview->SetZoom(flZoom);
		m_pOverview->SetCenter(Vector2D(100.0f, 900.0f));
		EXPECT_EQ(m_pOverview->GetMapCenter(), Vector2D(512.0f, 512.0f)) << flZoom;
		EXPECT_EQ(m_pOverview->GetViewOrigin(), Vector2D(100.0f, 900.0f)) << flZoom;
	}
	// Full zoom is the file's.
	EXPECT_FLOAT_EQ(m_pOverview->GetZoom(), 2.0f);
	m_pOverview->SetZoom(2.5f);
	m_pOverview->SetCenter(Vector2D(100.0f, 900.0f));
	EXPECT_EQ(m_pOverview->GetMapCenter(), Vector2D(204.0f, 820.0f));
}

TEST_F(MapOverviewTest, AFullZoomOfNoNumberOrNoneAboveNothingIsOne)
{
	for (const char *pszZoom : {"nan", "0", "-2", "inf"})
	{
		testsupport::CSpewCapture spew;
		const std::string strMap = std::string("badzoom") + std::to_string(pszZoom[0]);
		LoadOverview(strMap, {{"zoom", pszZoom}});
		EXPECT_NE(spew.Text().find("\"zoom\" must be a number above 0; 1 is used."), std::string::npos)
			<< pszZoom << ": " << spew.Text();
		m_pOverview->SetZoom(3.0f);
		m_pOverview->SetZoom(CMapOverview::FULL_ZOOM);
		EXPECT_FLOAT_EQ(m_pOverview->GetZoom(), 1.0f) << pszZoom;
		// A zoom of a number goes on working afterwards.
		m_pOverview->SetZoom(2.0f);
		EXPECT_FLOAT_EQ(m_pOverview->GetZoom(), 2.0f) << pszZoom;
	}
}

TEST_F(MapOverviewTest, ALevelWithoutAnOverviewFileHasTheFileDefaultsNotThePreviousMaps)
{
	LoadOverview("first", {{"material", "overviews/first"}, {"pos_x", "-4096"}, {"pos_y", "4096"},
						   {"scale", "8"}, {"rotate", "1"}, {"zoom", "2"}});
	ASSERT_NE(m_pOverview->GetMapTexture(), NO_TEXTURE_ID);
	Fire("game_newmap", {{"mapname", "nofile"}});
	EXPECT_EQ(m_pOverview->GetMapTexture(), NO_TEXTURE_ID);
	const Vector2D map = m_pOverview->WorldToMap(Vector(512.0f, -512.0f, 0.0f));
	EXPECT_FLOAT_EQ(map.x, 512.0f);
	EXPECT_FLOAT_EQ(map.y, 512.0f);
	m_pOverview->SetZoom(CMapOverview::FULL_ZOOM);
	EXPECT_FLOAT_EQ(m_pOverview->GetZoom(), 1.0f);
	// Unrotated: 100 map units right of the centre stay right of it.
	Frame(256, 256, 4.0f);
	const Vector2D point = m_pOverview->MapToPanel(Vector2D(612.0f, 512.0f));
	EXPECT_NEAR(point.x, 228.0f, 1e-3f);
	EXPECT_NEAR(point.y, 128.0f, 1e-3f);
}

TEST_F(MapOverviewTest, EveryLevelsPictureGoesIntoTheOneTextureTheOverviewMade)
{
	LoadOverview("first", {{"material", "overviews/first"}});
	const HTextureId hTexture = m_pOverview->GetMapTexture();
	ASSERT_NE(hTexture, NO_TEXTURE_ID);
	const size_t nTextures = m_Surface.m_TextureFiles.size();
	LoadOverview("plain", {{"scale", "2"}});
	EXPECT_EQ(m_pOverview->GetMapTexture(), NO_TEXTURE_ID);
	LoadOverview("second", {{"material", "overviews/second"}});
	EXPECT_EQ(m_pOverview->GetMapTexture(), hTexture);
	EXPECT_EQ(TextureOf("overviews/second"), hTexture);
	EXPECT_EQ(m_Surface.m_TextureFiles.size(), nTextures);
}

TEST_F(MapOverviewTest, ARotatedMapOrOneFollowingTheViewTurnsAboutTheCentre)
{
	LoadOverview("turned", {{"material", "overviews/turned"}, {"rotate", "1"}});
	Frame(256, 256, 4.0f);
	// 100 map units right of the centre: turned by 90 degrees, 100 units below it (1 pixel a map unit).
	Vector2D point = m_pOverview->MapToPanel(Vector2D(612.0f, 512.0f));
	EXPECT_NEAR(point.x, 128.0f, 1e-3f);
	EXPECT_NEAR(point.y, 228.0f, 1e-3f);

	// Following the view, the angle is the view's yaw less 90, whatever the file says.
	m_pOverview->SetFollowAngle(true);
	m_pOverview->SetAngle(90.0f);
	point = m_pOverview->MapToPanel(Vector2D(612.0f, 512.0f));
	EXPECT_NEAR(point.x, 228.0f, 1e-3f);
	EXPECT_NEAR(point.y, 128.0f, 1e-3f);
	m_pOverview->SetAngle(0.0f);
	point = m_pOverview->MapToPanel(Vector2D(612.0f, 512.0f));
	EXPECT_NEAR(point.x, 128.0f, 1e-3f);
	EXPECT_NEAR(point.y, 28.0f, 1e-3f);
}

TEST_F(MapOverviewTest, AFrameDrawsTheMapTheViewMarkerAndEachLivingPlayerTurnedToItsFacing)
{
	LoadTestOverview();
	// 256 pixels at zoom 5: 1.25 pixels a map unit, so a player's 64 world units are 10 pixels.
	Frame(256, 256, 5.0f);
	AddPlayer(0, 7, "Ann", 2, 100);
	m_pOverview->SetPlayerPositions(0, Vector(0.0f, 0.0f, 64.0f), QAngle(0.0f, 90.0f, 0.0f));
	PaintAt(20.0f);

	const auto maps = PolygonsOf(m_pOverview->GetMapTexture());
	ASSERT_EQ(maps.size(), 1u);
	ASSERT_EQ(maps[0].m_Vertices.size(), 4u);
	// The map's corners at 1.25 pixels a map unit about the panel's centre.
	ExpectCorner(maps[0].m_Vertices[0], 128.0f - 640.0f, 128.0f - 640.0f, "map upper left");
	ExpectCorner(maps[0].m_Vertices[2], 128.0f + 638.75f, 128.0f + 638.75f, "map lower right");
	EXPECT_FLOAT_EQ(maps[0].m_Vertices[2].m_flTexCoord[0], 1.0f);
	EXPECT_FLOAT_EQ(maps[0].m_Vertices[2].m_flTexCoord[1], 1.0f);
	// The followed point, the map's centre here, marked red.
	const auto rects = m_Surface.CallsNamed("FillRect");
	ASSERT_FALSE(rects.empty());
	ExpectRect(rects[0], 126, 126, 130, 130, Color(255, 0, 0, 255));

	const auto icons = PolygonsOf(TextureOf("sprites/player_red"));
	ASSERT_EQ(icons.size(), 1u);
	ASSERT_EQ(icons[0].m_Vertices.size(), 4u);
	// Facing +y (yaw 90) the icon's upper left corner (-64, 64 at yaw 0) turns to (-64, -64): below, left.
	ExpectCorner(icons[0].m_Vertices[0], 118.0f, 138.0f, "icon corner 0");
	ExpectCorner(icons[0].m_Vertices[1], 118.0f, 118.0f, "icon corner 1");
	ExpectCorner(icons[0].m_Vertices[2], 138.0f, 118.0f, "icon corner 2");
	EXPECT_FLOAT_EQ(icons[0].m_Vertices[1].m_flTexCoord[0], 1.0f);
	EXPECT_FLOAT_EQ(icons[0].m_Vertices[1].m_flTexCoord[1], 0.0f);
}

TEST_F(MapOverviewTest, AHealthBarUnderTheIconIsAsLongAsTheHealthAndTheNameUnderIt)
{
	LoadTestOverview();
	Frame(256, 256, 5.0f);
	AddPlayer(0, 7, "Ann", 3, 37);
	m_pOverview->SetPlayerPositions(0, Vector(0.0f, 0.0f, 64.0f), QAngle(0.0f, 0.0f, 0.0f));
	PaintAt(20.0f);

	// r = 10 pixels: the bar runs 10 pixels either side, 14 below the player's point; 37 health is 7 pixels.
	const auto rects = m_Surface.CallsNamed("FillRect");
	ASSERT_EQ(rects.size(), 3u);
	ExpectRect(rects[1], 118, 141, 138, 143, Color(0, 0, 0, 255));
	ExpectRect(rects[2], 118, 141, 125, 143, Color(0, 255, 0, 255));

	// "Ann" is 24 pixels wide in the test font: a black shadow a pixel right, then the team's colour.
	const auto texts = m_Surface.CallsNamed("PrintText");
	ASSERT_EQ(texts.size(), 2u);
	EXPECT_EQ(texts[0].m_Text, L"Ann");
	EXPECT_EQ(texts[0].m_n[0], 117);
	EXPECT_EQ(texts[0].m_n[1], 145);
	EXPECT_EQ(texts[0].m_Color, Color(0, 0, 0, 255));
	EXPECT_EQ(texts[1].m_n[0], 116);
	EXPECT_EQ(texts[1].m_Color, Color(153, 204, 255, 255));
	EXPECT_EQ(PolygonsOf(TextureOf("sprites/player_blue")).size(), 1u);

	// Without health bars the name moves up to the bar's place; without names nothing is written.
	m_pOverview->SetShowHealth(false);
	PaintAt(20.5f);
	ASSERT_EQ(m_Surface.CallsNamed("PrintText").size(), 2u);
	EXPECT_EQ(m_Surface.CallsNamed("PrintText")[1].m_n[1], 142);
	EXPECT_EQ(m_Surface.CallsNamed("FillRect").size(), 1u);
	// A new name is drawn and centred at its own width.
	Fire("player_info", {{"index", "0"}, {"userid", "7"}, {"name", "Annabel"}});
	PaintAt(20.6f);
	ASSERT_EQ(m_Surface.CallsNamed("PrintText").size(), 2u);
	EXPECT_EQ(m_Surface.CallsNamed("PrintText")[1].m_Text, L"Annabel");
	EXPECT_EQ(m_Surface.CallsNamed("PrintText")[1].m_n[0], 128 - 28);
	m_pOverview->SetShowNames(false);
	PaintAt(20.7f);
	EXPECT_TRUE(m_Surface.CallsNamed("PrintText").empty());
}

TEST_F(MapOverviewTest, OnlyLivingPlayersInAPlayingTeamInsideThePanelAreDrawn)
{
	LoadTestOverview();
	Frame(256, 256, 5.0f);
	const struct
	{
		int m_nTeam;
		int m_nHealth;
		Vector m_Position;
		bool m_bDrawn;
	} rows[] = {
		{2, 50, {0.0f, 0.0f, 0.0f}, true},
		{1, 50, {0.0f, 0.0f, 0.0f}, false},
		{0, 50, {0.0f, 0.0f, 0.0f}, false},
		{2, 0, {0.0f, 0.0f, 0.0f}, false},
		{3, -1, {0.0f, 0.0f, 0.0f}, false},
		// 1.25 pixels a map unit: 103 map units right of the centre is past the right edge.
		{2, 50, {824.0f, 0.0f, 0.0f}, false},
		{2, 50, {800.0f, 0.0f, 0.0f}, true},
	};
	for (const auto &row : rows)
	{
		AddPlayer(4, 11, "Cy", row.m_nTeam, row.m_nHealth);
		m_pOverview->SetPlayerPositions(4, row.m_Position, QAngle(0.0f, 0.0f, 0.0f));
		PaintAt(20.0f);
		size_t nIcons = 0;
		for (HTextureId hIcon : {TextureOf("sprites/player_red"), TextureOf("sprites/player_blue")})
			nIcons += PolygonsOf(hIcon).size();
		EXPECT_EQ(nIcons, row.m_bDrawn ? 1u : 0u) << row.m_nTeam << " " << row.m_nHealth << " " << row.m_Position.x;
	}
}

TEST_F(MapOverviewTest, TracksFadeWithAgeAndLeaveOutJumpsOfMoreThan128Pixels)
{
	LoadTestOverview();
	Frame(256, 256, 5.0f);
	AddPlayer(1, 8, "Bo", 2, 100);
	const QAngle facing(0.0f, 0.0f, 0.0f);
	// A second of client time between the points; a map unit is 1.25 pixels, 8 world units.
	m_pOverview->SetPlayerPositions(1, Vector(0.0f, 0.0f, 0.0f), facing);
	PaintAt(20.0f);
	EXPECT_TRUE(m_Surface.CallsNamed("Line").empty());
	// 50 map units on: a 62.5-pixel step.
	m_pOverview->SetPlayerPositions(1, Vector(400.0f, 0.0f, 0.0f), facing);
	PaintAt(21.0f);
	auto lines = m_Surface.CallsNamed("Line");
	ASSERT_EQ(lines.size(), 1u);
	ExpectRect(lines[0], 190, 128, 128, 128, Color(255, 64, 64, 255));
	// Not yet a second later: the track holds, but its newest point is where the player is now.
	m_pOverview->SetPlayerPositions(1, Vector(480.0f, 0.0f, 0.0f), facing);
	PaintAt(21.5f);
	lines = m_Surface.CallsNamed("Line");
	ASSERT_EQ(lines.size(), 1u);
	ExpectRect(lines[0], 203, 128, 128, 128, Color(255, 64, 64, 255));
	// A jump of 129 pixels (103.2 map units) is not drawn; the older step fades by 8.5.
	m_pOverview->SetPlayerPositions(1, Vector(1305.6f, 0.0f, 0.0f), facing);
	PaintAt(22.0f);
	lines = m_Surface.CallsNamed("Line");
	ASSERT_EQ(lines.size(), 1u);
	ExpectRect(lines[0], 203, 128, 128, 128, Color(255, 64, 64, 246));

	// "overview_tracks" 0 hides them; a death clears the track.
	m_pOverview->SetTrackInterval(0.0f);
	PaintAt(22.5f);
	EXPECT_TRUE(m_Surface.CallsNamed("Line").empty());
	m_pOverview->SetTrackInterval(1.0f);
	Fire("player_death", {{"userid", "8"}});
	PaintAt(23.0f);
	EXPECT_TRUE(m_Surface.CallsNamed("Line").empty());
	EXPECT_EQ(m_pOverview->GetPlayer(1).m_Track[1], Vector2D(0.0f, 0.0f));
}

TEST_F(MapOverviewTest, AFullTrackKeepsItsThirtyNewestPoints)
{
	LoadTestOverview();
	Frame(256, 256, 5.0f);
	AddPlayer(0, 7, "Ann", 2, 100);
	for (int i = 0; i < 40; ++i)
	{
		m_pOverview->SetPlayerPositions(0, Vector(8.0f * static_cast<float>(i + 1), 0.0f, 0.0f), QAngle());
		PaintAt(20.0f + static_cast<float>(i));
	}
	// 29 segments of one map unit, the oldest at alpha trunc(255 - 28 x 8.5) = 17.
	const auto lines = m_Surface.CallsNamed("Line");
	ASSERT_EQ(lines.size(), 29u);
	EXPECT_EQ(lines.back().m_Color.a(), 17);
	EXPECT_FLOAT_EQ(m_pOverview->GetPlayer(0).m_Track[29].x, 512.0f + 11.0f);
}

TEST_F(MapOverviewTest, GameEventsKeepThePlayersRecords)
{
	Fire("player_connect", {{"index", "3"}, {"userid", "12"}, {"name", "A very long player name indeed, over 31"}});
	const CMapOverview::MapPlayer_t &player = m_pOverview->GetPlayer(3);
	EXPECT_EQ(player.m_nIndex, 3);
	EXPECT_EQ(player.m_nUserId, 12);
	EXPECT_STREQ(player.m_szName, "A very long player name indeed,");
	EXPECT_EQ(player.m_nTeam, 0);
	EXPECT_EQ(player.m_nHealth, 0);

	Fire("player_info", {{"index", "3"}, {"userid", "12"}});
	EXPECT_STREQ(player.m_szName, "unknown");
	Fire("player_team", {{"userid", "12"}, {"team", "3"}});
	EXPECT_EQ(player.m_nTeam, 3);
	EXPECT_EQ(player.m_hIcon, TextureOf("sprites/player_blue"));
	EXPECT_EQ(player.m_Color, Color(153, 204, 255, 255));
	Fire("player_hurt", {{"userid", "12"}, {"health", "40"}});
	EXPECT_EQ(player.m_nHealth, 40);
	Fire("player_death", {{"userid", "12"}});
	EXPECT_EQ(player.m_nHealth, 0);
	// A new round brings every player in a team back to full health.
	Fire("player_connect", {{"index", "5"}, {"userid", "14"}, {"name", "Spec"}});
	Fire("player_team", {{"userid", "14"}, {"team", "1"}});
	Fire("round_start", {});
	EXPECT_EQ(player.m_nHealth, 100);
	EXPECT_EQ(m_pOverview->GetPlayer(5).m_nHealth, 0);
	// An event for a user id no record has changes nothing; a disconnect clears the record.
	Fire("player_hurt", {{"userid", "99"}, {"health", "1"}});
	EXPECT_EQ(player.m_nHealth, 100);
	Fire("player_disconnect", {{"userid", "12"}});
	EXPECT_EQ(player.m_nUserId, 0);
	EXPECT_EQ(player.m_nTeam, 0);
	EXPECT_STREQ(player.m_szName, "");
}

TEST_F(MapOverviewTest, EventsForSlotsOrTeamsOutsideTheRecordsAreIgnored)
{
	AddPlayer(0, 7, "Ann", 2, 100);
	for (const char *pszIndex : {"32", "-1", "1000", "2147483647"})
	{
		for (const char *pszEvent : {"player_connect", "player_info"})
			Fire(pszEvent, {{"index", pszIndex}, {"userid", "7"}, {"name", "Intruder"}});
	}
	for (const char *pszTeam : {"32", "-1", "255", "100000"})
		Fire("player_team", {{"userid", "7"}, {"team", pszTeam}});
	const CMapOverview::MapPlayer_t &player = m_pOverview->GetPlayer(0);
	EXPECT_STREQ(player.m_szName, "Ann");
	EXPECT_EQ(player.m_nTeam, 2);
	EXPECT_EQ(player.m_hIcon, TextureOf("sprites/player_red"));
	for (int i = 1; i < CMapOverview::MAX_PLAYERS; ++i)
		EXPECT_EQ(m_pOverview->GetPlayer(i).m_nUserId, 0) << i;
	// What lies beside the records, the teams' colours and icons, is whole.
	AddPlayer(31, 9, "Zed", 3, 100);
	EXPECT_EQ(m_pOverview->GetPlayer(31).m_Color, Color(153, 204, 255, 255));
	EXPECT_EQ(m_pOverview->GetPlayer(31).m_hIcon, TextureOf("sprites/player_blue"));
	// Colours for teams the records cannot hold are refused.
	EXPECT_FALSE(m_pOverview->SetTeamColor(32, Color(1, 2, 3, 4)));
	EXPECT_FALSE(m_pOverview->SetTeamColor(-1, Color(1, 2, 3, 4)));
	EXPECT_TRUE(m_pOverview->SetTeamColor(31, Color(1, 2, 3, 4)));
}

TEST_F(MapOverviewTest, EventsWithoutAUserIdOrSlotLeaveTheUnusedRecordsAlone)
{
	AddPlayer(4, 7, "Ann", 2, 100);
	Fire("player_team", {{"team", "3"}});
	Fire("player_hurt", {{"health", "55"}});
	Fire("player_team", {{"userid", "0"}, {"team", "3"}});
	Fire("player_hurt", {{"userid", "-3"}, {"health", "55"}});
	Fire("player_connect", {{"userid", "8"}, {"name", "Nowhere"}});
	Fire("player_info", {{"userid", "8"}, {"name", "Nowhere"}});
	for (int i = 0; i < CMapOverview::MAX_PLAYERS; ++i)
	{
		if (i == 4)
			continue;
		const CMapOverview::MapPlayer_t &player = m_pOverview->GetPlayer(i);
		EXPECT_EQ(player.m_nTeam, 0) << i;
		EXPECT_EQ(player.m_nHealth, 0) << i;
		EXPECT_EQ(player.m_nUserId, 0) << i;
		EXPECT_STREQ(player.m_szName, "") << i;
	}
	EXPECT_EQ(m_pOverview->GetPlayer(4).m_nTeam, 2);
	EXPECT_EQ(m_pOverview->GetPlayer(4).m_nHealth, 100);
	// Nor does a disconnect without a user id clear anything.
	Fire("player_disconnect", {});
	EXPECT_EQ(m_pOverview->GetPlayer(4).m_nUserId, 7);
}

TEST_F(MapOverviewTest, TheFollowedEntityCentresTheMapAndAFollowedPlayerMovesItsRecord)
{
	LoadTestOverview();
	Frame(256, 256, 4.0f);
	auto *pPlayer = new C_BasePlayer;
	pPlayer->Init(3, 1);
	pPlayer->SetAbsOrigin(Vector(800.0f, -800.0f, 0.0f));
	pPlayer->SetAbsAngles(QAngle(0.0f, 30.0f, 0.0f));
	m_pOverview->SetFollowEntity(3);
	PaintAt(20.0f);
	EXPECT_EQ(m_pOverview->GetMapCenter(), Vector2D(612.0f, 612.0f));
	EXPECT_EQ(m_pOverview->GetPlayer(2).m_vecPosition, Vector(800.0f, -800.0f, 0.0f));
	EXPECT_FLOAT_EQ(m_pOverview->GetPlayer(2).m_angAngles.y, 30.0f);

	// An entity past the player slots is followed but moves no record; an index with no entity changes nothing.
	for (const int nIndex : {33, 40})
	{
		auto *pThing = new C_BaseEntity;
		pThing->Init(nIndex, 1);
		pThing->SetAbsOrigin(Vector(-800.0f, 800.0f, 0.0f));
		m_pOverview->SetFollowEntity(nIndex);
		PaintAt(21.0f);
		EXPECT_EQ(m_pOverview->GetMapCenter(), Vector2D(412.0f, 412.0f)) << nIndex;
		for (int i = 0; i < CMapOverview::MAX_PLAYERS; ++i)
			EXPECT_NE(m_pOverview->GetPlayer(i).m_vecPosition, Vector(-800.0f, 800.0f, 0.0f)) << i;
	}
	m_pOverview->SetFollowEntity(-3);
	PaintAt(22.0f);
	EXPECT_EQ(m_pOverview->GetMapCenter(), Vector2D(412.0f, 412.0f));

	// "entity" and "zoom" of the panel's data; what the data leaves out stays.
	KeyValues *pData = new KeyValues("data");
	pData->SetInt("entity", 3);
	m_pOverview->SetData(pData);
	EXPECT_EQ(m_pOverview->GetFollowEntity(), 3);
	EXPECT_FLOAT_EQ(m_pOverview->GetZoom(), 4.0f);
	pData->SetFloat("zoom", 9.0f);
	m_pOverview->SetData(pData);
	EXPECT_FLOAT_EQ(m_pOverview->GetZoom(), 5.0f);
	pData->Destroy();
}

TEST_F(MapOverviewTest, UpdateReadsTheVariablesAndThePlayersPlacesAndHealthFiveTimesASecond)
{
	AddPlayer(0, 7, "Ann", 2, 100);
	AddPlayer(1, 8, "Bo", 2, 100);
	AddPlayer(2, 9, "Cy", 2, 100);
	auto *pBo = new C_BasePlayer;
	pBo->Init(2, 1);
	pBo->SetAbsOrigin(Vector(100.0f, 200.0f, 0.0f));
	pBo->SetViewOffset(Vector(0.0f, 0.0f, 64.0f));
	// A player at the world's origin has not arrived: its record keeps the last position.
	auto *pCy = new C_BasePlayer;
	pCy->Init(3, 1);
	pCy->SetAbsOrigin(Vector(0.0f, 0.0f, 500.0f));
	m_pOverview->SetPlayerPositions(2, Vector(5.0f, 6.0f, 7.0f), QAngle());

	CScopedConVar names("overview_names", "0");
	CScopedConVar locked("overview_locked", "0");
	CScopedConVar tracks("overview_tracks", "0.5");
	m_Globals.m_flCurTime = 30.0f;
	m_pOverview->Reset();
	ASSERT_TRUE(m_pOverview->NeedsUpdate());
	m_pOverview->Update();
	EXPECT_FALSE(m_pOverview->NeedsUpdate());
	m_Globals.m_flCurTime = 30.25f;
	EXPECT_TRUE(m_pOverview->NeedsUpdate());

	// Without an entity a player is not drawn; with one its health is the entity's.
	EXPECT_EQ(m_pOverview->GetPlayer(0).m_nHealth, -1);
	EXPECT_EQ(m_pOverview->GetPlayer(1).m_nHealth, 0);
	EXPECT_EQ(m_pOverview->GetPlayer(1).m_vecPosition, Vector(100.0f, 200.0f, 64.0f));
	EXPECT_EQ(m_pOverview->GetPlayer(2).m_vecPosition, Vector(5.0f, 6.0f, 7.0f));
	pBo->m_iHealth = 55;
	m_pOverview->Update();
	EXPECT_EQ(m_pOverview->GetPlayer(1).m_nHealth, 55);
	// With a player resource the health is the resource's.
	{
		CPlayerHealths healths;
		healths.m_Health[2] = 80;
		m_pOverview->Update();
		EXPECT_EQ(m_pOverview->GetPlayer(1).m_nHealth, 80);
		EXPECT_EQ(m_pOverview->GetPlayer(2).m_nHealth, 0);
	}
	pBo->m_iHealth = 100;
	m_pOverview->Update();

	// No names, and the map turns with the view (yaw 90 - 90: unturned).
	Frame(256, 256, 4.0f);
	m_pOverview->SetAngle(90.0f);
	// Without an overview file world (512, -512) is the map's centre.
	m_pOverview->SetPlayerPositions(1, Vector(512.0f, -512.0f, 0.0f), QAngle());
	PaintAt(30.25f);
	EXPECT_TRUE(m_Surface.CallsNamed("PrintText").empty());
	EXPECT_FALSE(PolygonsOf(TextureOf("sprites/player_red")).empty());
	const Vector2D point = m_pOverview->MapToPanel(Vector2D(612.0f, 512.0f));
	EXPECT_NEAR(point.x, 228.0f, 1e-3f);
}

TEST_F(MapOverviewTest, TheZoomCommandsKeepTheZoomBetweenAHalfAndFive)
{
	const struct
	{
		const char *m_pszCommand;
		const char *m_pszArgument;
		float m_flZoom;
	} rows[] = {
		{"overview_zoomabs", "10", 5.0f}, {"overview_zoomabs", "0.1", 0.5f}, {"overview_zoomabs", "2", 2.0f},
		{"overview_zoomrel", "1.5", 3.0f}, {"overview_zoomrel", "0.1", 0.5f},
		// No number at all leaves the zoom as it was.
		{"overview_zoomabs", "nan", 0.5f},
	};
	for (const auto &row : rows)
	{
		RunCommand({row.m_pszCommand, row.m_pszArgument});
		EXPECT_FLOAT_EQ(m_pOverview->GetZoom(), row.m_flZoom) << row.m_pszCommand << " " << row.m_pszArgument;
	}
	RunCommand({"overview_zoomabs"});
	EXPECT_FLOAT_EQ(m_pOverview->GetZoom(), 0.5f);
	// Without an overview the commands do nothing.
	m_pOverview.reset();
	EXPECT_EQ(g_pMapOverview, nullptr);
	RunCommand({"overview_zoomabs", "3"});
	RunCommand({"overview_mode", "1"});
	EXPECT_TRUE(m_Viewport.m_Log.empty());
}

TEST_F(MapOverviewTest, OverviewModeShowsASmallSquareOrTheWideMapToAnObserver)
{
	LoadTestOverview();
	C_BasePlayer *pLocal = MakeLocalPlayer();
	pLocal->m_iObserverMode = 5;
	RunCommand({"overview_mode", "1"});
	int x = 0, y = 0, w = 0, h = 0;
	m_pOverview->GetBounds(x, y, w, h);
	// 640 x 480: a side of trunc(640 x 0.4472136) = 286.
	EXPECT_EQ((std::vector<int>{x, y, w, h}), (std::vector<int>{0, 0, 286, 286}));
	EXPECT_FLOAT_EQ(m_pOverview->GetZoom(), 3.0f);
	RunCommand({"overview_mode", "2"});
	m_pOverview->GetBounds(x, y, w, h);
	EXPECT_EQ((std::vector<int>{x, y, w, h}), (std::vector<int>{0, 52, 640, 377}));
	EXPECT_FLOAT_EQ(m_pOverview->GetZoom(), 1.0f);
	RunCommand({"overview_mode", "7"});
	RunCommand({"overview_mode", "0"});
	// A player who is not observing gets no overview.
	pLocal->m_iObserverMode = 0;
	RunCommand({"overview_mode", "1"});
	EXPECT_EQ(m_Viewport.m_Log,
			  (std::vector<std::string>{"show overview", "show overview", "hide overview", "hide overview"}));
}

TEST_F(MapOverviewTest, WithoutAnOverviewFileThePlayersAreStillDrawnAboutTheMapCentre)
{
	SetDeveloperLevel(1);
	testsupport::CSpewCapture spew;
	Fire("game_newmap", {{"mapname", "nomap"}});
	const std::string output = spew.Text();
	EXPECT_NE(output.find("CMapOverview::OnNewLevel: couldn't load file resource/overviews/nomap.txt."),
			  std::string::npos)
		<< output;
	EXPECT_EQ(m_pOverview->GetMapTexture(), NO_TEXTURE_ID);

	// Unscaled, from the world's origin: world (512, -512) is the map's centre.
	Frame(256, 256, 3.0f);
	AddPlayer(0, 7, "Ann", 2, 100);
	m_pOverview->SetPlayerPositions(0, Vector(512.0f, -512.0f, 0.0f), QAngle());
	PaintAt(20.0f);
	const auto polygons = m_Surface.CallsNamed("Polygon");
	ASSERT_EQ(polygons.size(), 1u);
	EXPECT_EQ(polygons[0].m_Text, std::to_wstring(TextureOf("sprites/player_red")));
	const float flHalf = 64.0f * 3.0f / 1024.0f * 256.0f;
	ExpectCorner(polygons[0].m_Vertices[0], 128.0f - flHalf, 128.0f - flHalf, "icon corner 0");
	// No marker without a map: the only rectangles are the health bar's.
	EXPECT_EQ(m_Surface.CallsNamed("FillRect").size(), 2u);
}

TEST_F(MapOverviewTest, AnOverviewFileOfNoScaleOrNoPictureStillPlacesThePlayers)
{
	LoadOverview("flat", {{"scale", "0"}, {"pos_x", "-100"}});
	EXPECT_EQ(m_pOverview->GetMapTexture(), NO_TEXTURE_ID);
	const Vector2D map = m_pOverview->WorldToMap(Vector(0.0f, -10.0f, 0.0f));
	EXPECT_FLOAT_EQ(map.x, 100.0f);
	EXPECT_FLOAT_EQ(map.y, 10.0f);
	// The same map again is not read again.
	WriteGameFile("resource/overviews/flat.txt", "\"flat\" { \"pos_x\" \"500\" }");
	Fire("game_newmap", {{"mapname", "flat"}});
	EXPECT_FLOAT_EQ(m_pOverview->WorldToMap(Vector(0.0f, 0.0f, 0.0f)).x, 100.0f);
	Fire("game_newmap", {{"mapname", "flat2"}});
	Fire("game_newmap", {{"mapname", "flat"}});
	EXPECT_FLOAT_EQ(m_pOverview->WorldToMap(Vector(0.0f, 0.0f, 0.0f)).x, -500.0f);
}

TEST_F(MapOverviewTest, ThePanelIsTheViewportsOverviewListeningWhileItLives)
{
	EXPECT_EQ(g_pMapOverview, m_pOverview.get());
	EXPECT_STREQ(m_pOverview->GetName(), "overview");
	EXPECT_FALSE(m_pOverview->HasInputElements());
	EXPECT_FALSE(m_pOverview->IsVisible());
	EXPECT_EQ(m_Events.m_Log, (std::vector<std::string>{"add client"}));
	int x = 0, y = 0, w = 0, h = 0;
	m_pOverview->GetBounds(x, y, w, h);
	EXPECT_EQ((std::vector<int>{x, y, w, h}), (std::vector<int>{0, 0, 256, 256}));
	EXPECT_EQ(m_pOverview->GetBgColor(), Color(0, 0, 0, 100));
	EXPECT_FLOAT_EQ(m_pOverview->GetZoom(), 3.0f);
	m_pOverview->ShowPanel(true);
	EXPECT_TRUE(m_pOverview->IsVisible());

	m_pOverview.reset();
	EXPECT_EQ(g_pMapOverview, nullptr);
	EXPECT_TRUE(m_Events.m_Listeners.empty());

	// The viewport makes the overview by name.
	IViewPortPanel *pMade = CViewPortPanelFactory::Create("overview", &m_Viewport);
	ASSERT_NE(pMade, nullptr);
	EXPECT_NE(dynamic_cast<CMapOverview *>(pMade), nullptr);
	delete pMade;
	EXPECT_EQ(CViewPortPanelFactory::Create("Overview", &m_Viewport), nullptr);
}
} // namespace mapoverviewtest
