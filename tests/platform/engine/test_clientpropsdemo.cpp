// Props that exist only on the client, end to end through the host, in one run
// of the sample's command line (game/maps/clientprops_demo.map played by
// game/input/clientprops_bob.txt and game/input/clientprops_demo.txt), with
// the frame listed every 15 ticks and once more before the save and after the
// load. The server drops every crate of the level (their prop data asks for
// physics mode 3) and player 1's client makes its own from the level text:
// each is drawn as an entity without an edict; each knocks once as it lands,
// as loud as it falls fast; the crate player 1 shoots twice breaks into the
// two pieces "props_break_max_pieces" allows, which fade out and go; Bob,
// killed, falls as a ragdoll of player 1's client that comes to rest on the
// floor and lies in the same place once the save is loaded again.
#include "support/renderprobe.h"
#include "support/testsupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

namespace clientpropsdemotest
{
using testsupport::ListedDrawFrame_t;
using testsupport::ListedDrawItem_t;

constexpr double TICK = 0.015;
constexpr int LIST_EVERY = 15;
constexpr const char *CRATE_MODEL = "models/props/crate_clientside.mdl";
constexpr const char *PIECE_MODEL = "models/props/woodchunk_large.mdl";
constexpr const char *BOB_MODEL = "models/player/vt_tamsel.mdl";
// The level's gravity, and the speed at which an impact is as loud as one gets.
constexpr double GRAVITY = 600.0;
constexpr double FULL_VOLUME_SPEED = 320.0;
// The volume of the wood's knock in its sound script ("PhysWood.Knock").
constexpr double KNOCK_SCRIPT_VOLUME = 0.9;
// The sound log prints volumes to two places.
constexpr double KNOCK_VOLUME_PRINTED = 0.005;
constexpr int KNOCK_TICK_TOLERANCE = 1;
// The ledges' top, and how near player 1's eye the crate it shoots stands.
constexpr double LEDGE_TOP = 48.0;
constexpr double SHOT_CRATE_REACH = 160.0;
// A ragdoll lying on the floor: its lowest point on it, its highest well below
// the 72 units of a standing body.
constexpr double FLOOR_REACH = 2.0;
constexpr double LYING_HEIGHT = 56.0;
// The listings at the end of the run in which a body at rest has not moved.
constexpr size_t REST_LISTINGS = 8;
// By this tick every crate has landed.
constexpr int SETTLED_TICK = 90;
constexpr double PLACE_TOLERANCE = 1.0;

// A crate of the level that lands on something solid: how far it falls.
struct FallingCrate_t
{
	const char *m_pszWhere;
	double m_flDrop;
};
// In the order they land (see the level's header).
constexpr FallingCrate_t SOLID_LANDINGS[] = {
	{"the first spot's ledge", 32.0},
	{"the second spot's ledge", 48.0},
	{"the floor, from 64 units", 64.0},
	{"the floor, from 128 units", 128.0},
};

// One knock of the sound log: its tick and volume.
struct Knock_t
{
	int m_nTick = 0;
	double m_flVolume = 0.0;
};

std::vector<Knock_t> WoodKnocks(const std::string &output)
{
	std::vector<Knock_t> knocks;
	std::istringstream lines(output);
	std::string line;
	while (std::getline(lines, line))
	{
		if (line.find("client emit \"physics/wood_knock") == std::string::npos)
			continue;
		Knock_t knock;
		const size_t at = line.find(" volume ");
		if (sscanf(line.c_str(), " tick %d", &knock.m_nTick) == 1 && at != std::string::npos &&
			sscanf(line.c_str() + at, " volume %lf", &knock.m_flVolume) == 1)
			knocks.push_back(knock);
	}
	return knocks;
}

double FallSeconds(double flDrop)
{
	return std::sqrt(2.0 * flDrop / GRAVITY);
}

// The volume of one impact at the speed, times the script's.
double KnockVolumeAt(double flSpeed)
{
	const double flSpeedSquared = std::max(flSpeed, 0.0) * std::max(flSpeed, 0.0);
	return KNOCK_SCRIPT_VOLUME * std::min(flSpeedSquared / (FULL_VOLUME_SPEED * FULL_VOLUME_SPEED), 1.0);
}

// A body that fell that far lands at most this fast; the impact takes the
// speed of the step before the contact, up to one step's worth of gravity less.
double LandingSpeed(double flDrop)
{
	return std::sqrt(2.0 * GRAVITY * flDrop);
}

bool Shows(const ListedDrawItem_t &item, const char *pszModel)
{
	return item.m_strKind == "studio_model" && item.m_strScope == "C_BaseAnimating::InternalDrawModel" &&
		   item.m_strLine.find(std::string("text \"") + pszModel + "\"") != std::string::npos;
}

double BlendOf(const ListedDrawItem_t &item)
{
	double flBlend = -1.0;
	const size_t at = item.m_strLine.find(" blend ");
	if (at != std::string::npos)
		sscanf(item.m_strLine.c_str() + at, " blend %lf", &flBlend);
	return flBlend;
}

// One listed frame: its tick, the eye of its main view and the models that
// view drew.
struct SeenFrame_t
{
	int m_nTick = 0;
	double m_flEye[2] = {0.0, 0.0};
	std::vector<ListedDrawItem_t> m_Models;

	std::vector<const ListedDrawItem_t *> Drawn(const char *pszModel) const
	{
		std::vector<const ListedDrawItem_t *> drawn;
		for (const ListedDrawItem_t &item : m_Models)
			if (Shows(item, pszModel))
				drawn.push_back(&item);
		return drawn;
	}
	// Bob's ragdoll: the player's model drawn for an entity without an edict.
	const ListedDrawItem_t *Ragdoll() const
	{
		for (const ListedDrawItem_t *pItem : Drawn(BOB_MODEL))
			if (pItem->m_nEntity == -1)
				return pItem;
		return nullptr;
	}
	// The crate on the ledge ahead of player 1's eye: the only one within reach of it.
	const ListedDrawItem_t *ShotCrate() const
	{
		for (const ListedDrawItem_t *pItem : Drawn(CRATE_MODEL))
		{
			const double flX = (pItem->m_flMins[0] + pItem->m_flMaxs[0]) * 0.5;
			const double flY = (pItem->m_flMins[1] + pItem->m_flMaxs[1]) * 0.5;
			if (std::hypot(flX - m_flEye[0], flY - m_flEye[1]) < SHOT_CRATE_REACH &&
				pItem->m_flMins[2] > LEDGE_TOP - FLOOR_REACH)
				return pItem;
		}
		return nullptr;
	}
};

// Every listing of the output, in order, but repeats of the frame before.
std::vector<SeenFrame_t> SeenFrames(const std::string &output)
{
	std::vector<SeenFrame_t> seen;
	for (size_t at = output.find("draw_list: frame "); at != std::string::npos;
		 at = output.find("draw_list: frame ", at + 1))
	{
		const size_t next = output.find("draw_list: frame ", at + 1);
		const ListedDrawFrame_t frame =
			testsupport::ParseDrawList(output.substr(at, next == std::string::npos ? next : next - at));
		const auto views = frame.Views3D();
		if (!frame.m_bFound || views.empty() || (!seen.empty() && seen.back().m_nTick == frame.m_nTick))
			continue;
		SeenFrame_t seenFrame;
		seenFrame.m_nTick = frame.m_nTick;
		seenFrame.m_flEye[0] = views.front()->m_flOrigin[0];
		seenFrame.m_flEye[1] = views.front()->m_flOrigin[1];
		for (const ListedDrawItem_t &item : views.front()->m_Items)
			if (item.m_strKind == "studio_model")
				seenFrame.m_Models.push_back(item);
		seen.push_back(seenFrame);
	}
	return seen;
}

// The first listing from the tick on; the last one when none is that late.
const SeenFrame_t &FrameFrom(const std::vector<SeenFrame_t> &frames, int nTick)
{
	for (const SeenFrame_t &frame : frames)
		if (frame.m_nTick >= nTick)
			return frame;
	return frames.back();
}

void ExpectSameBox(const ListedDrawItem_t &a, const ListedDrawItem_t &b, const std::string &what)
{
	for (int axis = 0; axis < 3; ++axis)
	{
		EXPECT_NEAR(a.m_flMins[axis], b.m_flMins[axis], PLACE_TOLERANCE)
			<< what << "\n" << a.m_strLine << "\n" << b.m_strLine;
		EXPECT_NEAR(a.m_flMaxs[axis], b.m_flMaxs[axis], PLACE_TOLERANCE)
			<< what << "\n" << a.m_strLine << "\n" << b.m_strLine;
	}
}

class ClientPropsDemoTest : public ::testing::Test
{
protected:
	static void SetUpTestSuite()
	{
		s_pProbe = std::make_unique<testsupport::CRenderProbe>(VANTIRA_GAME_DIR);
		// The sample's own command line (the probe names the game directory),
		// with a listing every 15 ticks and one before the save; the load
		// shows the loaded game before any tick runs, which the command's last
		// listing prints.
		s_Result = s_pProbe->Run({"-width", "640", "-height", "480", "+mat_bloom", "0", "+draw_list_every",
								  std::to_string(LIST_EVERY), "-maxplayers", "2", "+props_break_max_pieces", "2",
								  "+map", "clientprops_demo", "+fakeclient", "Bob", "+input_play", "clientprops_bob",
								  "2", "+input_play", "clientprops_demo", "1", "-ticks", "600", "+sound_log",
								  "+screenshot", "props", "+echo", "==SAVING", "+draw_list", "+save", "cp", "+load",
								  "cp", "+echo", "==LOADED", "+draw_list"});
		s_strAll = s_Result.m_Output + s_Result.m_Errors;
		const size_t saving = s_Result.m_Output.find("==SAVING\n");
		const size_t loaded = s_Result.m_Output.find("==LOADED\n");
		s_Frames = SeenFrames(s_Result.m_Output.substr(0, saving));
		if (saving != std::string::npos)
		{
			const std::vector<SeenFrame_t> saved = SeenFrames(s_Result.m_Output.substr(saving));
			if (!saved.empty())
				s_Saved = saved.front();
		}
		if (loaded != std::string::npos)
		{
			const std::vector<SeenFrame_t> after = SeenFrames(s_Result.m_Output.substr(loaded));
			if (!after.empty())
				s_Loaded = after.back();
		}
	}
	static void TearDownTestSuite() { s_pProbe.reset(); }

	static std::unique_ptr<testsupport::CRenderProbe> s_pProbe;
	static testsupport::StreamsResult s_Result;
	static std::string s_strAll;
	static std::vector<SeenFrame_t> s_Frames;
	static SeenFrame_t s_Saved;
	static SeenFrame_t s_Loaded;
};

std::unique_ptr<testsupport::CRenderProbe> ClientPropsDemoTest::s_pProbe;
testsupport::StreamsResult ClientPropsDemoTest::s_Result;
std::string ClientPropsDemoTest::s_strAll;
std::vector<SeenFrame_t> ClientPropsDemoTest::s_Frames;
SeenFrame_t ClientPropsDemoTest::s_Saved;
SeenFrame_t ClientPropsDemoTest::s_Loaded;

TEST_F(ClientPropsDemoTest, RunsCleanly)
{
	ASSERT_EQ(s_pProbe->Failure(), "");
	EXPECT_EQ(s_Result.m_nExitCode, 0) << s_strAll;
	for (const char *pszLine : {"Level clientprops_demo started", "Fake client Bob connected in slot 2",
								"\"Bob<2><BOT><>\" committed suicide", "Ran 600 ticks", "Saved save/cp.sav",
								"Loaded save/cp.sav"})
		EXPECT_NE(s_Result.m_Output.find(pszLine), std::string::npos) << pszLine << "\n" << s_strAll;
	for (const char *pszComplaint : {"unknown entity class", "Unknown command", "not found", "input/clientprops",
									 "maps/clientprops_demo.map:", "Bad ragdoll", "Warning", "ERROR",
									 "C_PhysPropClientside::Initialize", "no sound-script entry",
									 "no frame has been recorded"})
		EXPECT_EQ(s_strAll.find(pszComplaint), std::string::npos) << pszComplaint << "\n" << s_strAll;
	ASSERT_FALSE(s_Frames.empty()) << s_Result.m_Output;
	EXPECT_GE(s_Frames.back().m_nTick, 855) << "the scripts' 262 ticks and the 600 after them";
}

// The server keeps none of the crates: the client draws its own, entities
// without an edict, the two on the ledges between the players among them.
TEST_F(ClientPropsDemoTest, TheCratesAreTheClientsOwn)
{
	ASSERT_FALSE(s_Frames.empty()) << s_Result.m_Output;
	const std::vector<const ListedDrawItem_t *> crates = FrameFrom(s_Frames, SETTLED_TICK).Drawn(CRATE_MODEL);
	EXPECT_EQ(crates.size(), 2u) << "the ledges' two crates are in view once they have landed";
	for (const SeenFrame_t &frame : s_Frames)
		for (const ListedDrawItem_t *pCrate : frame.Drawn(CRATE_MODEL))
			EXPECT_EQ(pCrate->m_nEntity, -1) << "tick " << frame.m_nTick << ": " << pCrate->m_strLine;
}

// A save keeps no client-side prop: the loaded level's start makes the crates
// again from the level text, as any level start does, so player 1 sees the
// ledges' two crates (the shot one whole again) in the first frame after the load.
TEST_F(ClientPropsDemoTest, TheLoadedLevelMakesItsCratesAgain)
{
	ASSERT_FALSE(s_Loaded.m_Models.empty()) << "the listing after the load\n" << s_Result.m_Output;
	const std::vector<const ListedDrawItem_t *> crates = s_Loaded.Drawn(CRATE_MODEL);
	EXPECT_EQ(crates.size(), FrameFrom(s_Frames, SETTLED_TICK).Drawn(CRATE_MODEL).size())
		<< "the ledges' crates are in view after the load\n" << s_Result.m_Output;
	for (const ListedDrawItem_t *pCrate : crates)
	{
		EXPECT_EQ(pCrate->m_nEntity, -1) << pCrate->m_strLine;
		EXPECT_GT(pCrate->m_flMins[2], LEDGE_TOP - FLOOR_REACH)
			<< "above its ledge, where the level text puts it: " << pCrate->m_strLine;
	}
}

// Each crate that lands on a ledge or the floor knocks once, in the step it
// lands in, as loud as one impact of its speed: (speed / 320)^2 times the
// script's volume, at most the script's volume. The world is one body where a
// crate lands, so no second impact adds to the knock.
TEST_F(ClientPropsDemoTest, EachCrateKnocksAsLoudAsItFalls)
{
	const std::vector<Knock_t> knocks = WoodKnocks(s_Result.m_Output);
	ASSERT_FALSE(knocks.empty()) << s_Result.m_Output;
	// The first knock is the shortest fall's; the others follow by their fall times.
	const double flFirstLanding = FallSeconds(SOLID_LANDINGS[0].m_flDrop);
	for (const FallingCrate_t &crate : SOLID_LANDINGS)
	{
		const double flAfterFirst = FallSeconds(crate.m_flDrop) - flFirstLanding;
		const int nTick = knocks.front().m_nTick + static_cast<int>(std::lround(flAfterFirst / TICK));
		std::vector<Knock_t> landing;
		for (const Knock_t &knock : knocks)
			if (std::abs(knock.m_nTick - nTick) <= KNOCK_TICK_TOLERANCE)
				landing.push_back(knock);
		ASSERT_EQ(landing.size(), 1u) << crate.m_pszWhere << " lands about tick " << nTick << "\n" << s_Result.m_Output;
		const double flSpeed = LandingSpeed(crate.m_flDrop);
		const double flVolume = landing.front().m_flVolume;
		EXPECT_GE(flVolume, KnockVolumeAt(flSpeed - GRAVITY * TICK) - KNOCK_VOLUME_PRINTED)
			<< crate.m_pszWhere << " at tick " << landing.front().m_nTick;
		EXPECT_LE(flVolume, KnockVolumeAt(flSpeed) + KNOCK_VOLUME_PRINTED)
			<< crate.m_pszWhere << " at tick " << landing.front().m_nTick << ": one impact, not two";
	}
	EXPECT_LT(LandingSpeed(SOLID_LANDINGS[2].m_flDrop), FULL_VOLUME_SPEED) << "64 units: slower than 320 a second";
	EXPECT_GT(LandingSpeed(SOLID_LANDINGS[3].m_flDrop) - GRAVITY * TICK, FULL_VOLUME_SPEED)
		<< "128 units: faster than 320 a second, as loud as the script allows";
}

// Two bullets break the crate ahead of player 1 into two pieces (of the
// model's four): they are drawn, fade out and go, and the crate is gone.
TEST_F(ClientPropsDemoTest, TheShotCrateBreaksIntoTwoPiecesThatFadeOut)
{
	ASSERT_FALSE(s_Frames.empty()) << s_Result.m_Output;
	ASSERT_NE(FrameFrom(s_Frames, SETTLED_TICK).ShotCrate(), nullptr)
		<< "the crate ahead of player 1 stands on its ledge\n" << s_Result.m_Output;
	EXPECT_EQ(s_Frames.back().ShotCrate(), nullptr) << "the crate is broken";
	size_t nMostPieces = 0;
	bool bFading = false;
	for (const SeenFrame_t &frame : s_Frames)
	{
		const std::vector<const ListedDrawItem_t *> pieces = frame.Drawn(PIECE_MODEL);
		nMostPieces = std::max(nMostPieces, pieces.size());
		for (const ListedDrawItem_t *pPiece : pieces)
		{
			EXPECT_EQ(pPiece->m_nEntity, -1) << "tick " << frame.m_nTick;
			const double flBlend = BlendOf(*pPiece);
			bFading |= flBlend > 0.0 && flBlend < 1.0;
		}
	}
	EXPECT_EQ(nMostPieces, 2u) << "\"props_break_max_pieces\" 2";
	EXPECT_TRUE(bFading) << "the pieces fade before they go";
	EXPECT_TRUE(s_Frames.back().Drawn(PIECE_MODEL).empty()) << "the pieces are gone";
}

// Bob's body, a ragdoll of player 1's client, lies on the floor, still for
// the run's last listings; the load shows it at once where it lay (the save
// keeps no sequence, and the bones no body moves are still posed about the
// bodies).
TEST_F(ClientPropsDemoTest, BobsRagdollRestsOnTheFloorAndLiesThereAfterTheLoad)
{
	ASSERT_GE(s_Frames.size(), REST_LISTINGS) << s_Result.m_Output;
	const ListedDrawItem_t *pLast = s_Frames.back().Ragdoll();
	ASSERT_NE(pLast, nullptr) << "Bob's ragdoll in player 1's view\n" << s_Result.m_Output;
	EXPECT_NEAR(pLast->m_flMins[2], 0.0, FLOOR_REACH) << pLast->m_strLine;
	EXPECT_LT(pLast->m_flMaxs[2], LYING_HEIGHT) << pLast->m_strLine;
	for (size_t i = s_Frames.size() - REST_LISTINGS; i < s_Frames.size(); ++i)
	{
		const ListedDrawItem_t *pRagdoll = s_Frames[i].Ragdoll();
		ASSERT_NE(pRagdoll, nullptr) << "tick " << s_Frames[i].m_nTick;
		ExpectSameBox(*pRagdoll, *pLast, "at rest, tick " + std::to_string(s_Frames[i].m_nTick));
	}

	const ListedDrawItem_t *pSaved = s_Saved.Ragdoll();
	ASSERT_NE(pSaved, nullptr) << "the listing before the save\n" << s_Result.m_Output;
	ExpectSameBox(*pSaved, *pLast, "when saved");
	EXPECT_EQ(s_Loaded.m_nTick, s_Saved.m_nTick) << "the load shows the saved game before a tick runs";
	const ListedDrawItem_t *pLoaded = s_Loaded.Ragdoll();
	ASSERT_NE(pLoaded, nullptr) << "the listing after the load\n" << s_Result.m_Output;
	ExpectSameBox(*pLoaded, *pSaved, "after the load");
}
} // namespace clientpropsdemotest
