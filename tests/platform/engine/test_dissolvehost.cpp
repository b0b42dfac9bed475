// A dissolve end to end, on a level of the test's own: a character on the
// sample biped in front of the player is struck by a point_hurt of
// dissolving damage 1 s in. It pairs with the server's dissolve, darkens to
// half its colour half a second into the dissolve, gives off sparks and
// flashes from its hitboxes, and is gone once the dissolve is over.
#include "support/renderprobe.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

namespace dissolvehosttest
{
using testsupport::ListedDrawFrame_t;
using testsupport::ListedDrawItem_t;
using testsupport::ListedDrawView_t;

// The level; damage of kind 67108864 dissolves what it kills.
constexpr const char *DISSOLVE_LEVEL = R"({
"classname" "worldspawn"
	{
		box ( -512 -512 -16 ) ( 512 512 0 )
		surface "stone/floor"
	}
}
{
"classname" "info_player_start"
"origin" "0 0 1"
"angles" "0 0 0"
}
{
"classname" "generic_actor"
"targetname" "actor"
"origin" "200 0 0"
"angles" "0 180 0"
"model" "models/characters/biped.mdl"
}
{
"classname" "point_hurt"
"targetname" "hurt"
"DamageTarget" "actor"
"Damage" "100000"
"DamageType" "67108864"
}
{
"classname" "logic_auto"
"OnMapSpawn" "hurt,TurnOn,,1,-1"
}
)";

constexpr int DISSOLVE_HOST_TICKS = 330;
// Ticks a second.
constexpr int DISSOLVE_HOST_RATE = 67;

// What one listed frame shows of the character and its sparks.
struct DissolveFrame_t
{
	int m_nTick = -1;
	bool m_bCharacter = false;
	float m_flModulation = 0.0f;
	float m_flBlend = 0.0f;
	int m_nSparkMeshes = 0;
	int m_nFlashMeshes = 0;
};

// The colour and alpha an item of the biped is drawn with; false for any other item.
bool ReadCharacterItem(const ListedDrawItem_t &item, float &flModulation, float &flBlend)
{
	if (item.m_strKind != "studio_model" || item.m_strLine.find("models/characters/biped.mdl") == std::string::npos)
		return false;
	const size_t at = item.m_strLine.find(" modulation ");
	float flGreen = 0.0f;
	float flBlue = 0.0f;
	return at != std::string::npos && std::sscanf(item.m_strLine.c_str() + at, " modulation %f %f %f blend %f",
												  &flModulation, &flGreen, &flBlue, &flBlend) == 4;
}

DissolveFrame_t DissolveFrameOf(const ListedDrawFrame_t &frame)
{
	DissolveFrame_t seen;
	seen.m_nTick = frame.m_nTick;
	for (const ListedDrawView_t *pView : frame.Views3D())
	{
		if (!pView->m_strTarget.empty())
			continue;
		for (const ListedDrawItem_t &item : pView->m_Items)
		{
			seen.m_bCharacter = ReadCharacterItem(item, seen.m_flModulation, seen.m_flBlend) || seen.m_bCharacter;
			seen.m_nSparkMeshes += item.m_strKind == "mesh" && item.m_strMaterial == "effects/spark";
			seen.m_nFlashMeshes += item.m_strKind == "mesh" && item.m_strMaterial == "effects/legionmuzzle2";
		}
	}
	return seen;
}

// Every listing in the output, in order.
std::vector<DissolveFrame_t> DissolveFramesOf(const std::string &output)
{
	std::vector<DissolveFrame_t> frames;
	const std::string marker = "draw_list: frame ";
	for (size_t at = output.find(marker); at != std::string::npos;)
	{
		const size_t next = output.find(marker, at + marker.size());
		const std::string listing = output.substr(at, next == std::string::npos ? std::string::npos : next - at);
		frames.push_back(DissolveFrameOf(testsupport::ParseDrawList(listing)));
		at = next;
	}
	return frames;
}

class DissolveHostTest : public ::testing::Test
{
protected:
	static void SetUpTestSuite()
	{
		s_pProbe = std::make_unique<testsupport::CRenderProbe>(VANTIRA_GAME_DIR);
		std::ofstream(s_pProbe->GameDir() / "maps" / "dissolve_probe.map") << DISSOLVE_LEVEL;
		s_Result = s_pProbe->Run({"-width", "320", "-height", "240", "+mat_bloom", "0", "+developer", "1",
								  "+draw_list_every", "1", "+map", "dissolve_probe", "-ticks",
								  std::to_string(DISSOLVE_HOST_TICKS), "+entities"});
		s_Frames = DissolveFramesOf(s_Result.m_Output);
	}
	static void TearDownTestSuite() { s_pProbe.reset(); }

	// The first frame that shows the character darkened: the dissolve's start
	// lies within its tick.
	static int FirstDarkened()
	{
		for (size_t i = 0; i < s_Frames.size(); ++i)
			if (s_Frames[i].m_bCharacter && s_Frames[i].m_flModulation < 1.0f)
				return static_cast<int>(i);
		return -1;
	}
	// The frame listed at the tick; null when none was.
	static const DissolveFrame_t *FrameAt(int nTick)
	{
		for (const DissolveFrame_t &frame : s_Frames)
			if (frame.m_nTick == nTick)
				return &frame;
		return nullptr;
	}
	// The host's entity listing at the end of the run.
	static std::string EntityListing()
	{
		const size_t at = s_Result.m_Output.find("index serial class");
		return at == std::string::npos ? std::string() : s_Result.m_Output.substr(at);
	}

	static std::unique_ptr<testsupport::CRenderProbe> s_pProbe;
	static testsupport::StreamsResult s_Result;
	static std::vector<DissolveFrame_t> s_Frames;
};

std::unique_ptr<testsupport::CRenderProbe> DissolveHostTest::s_pProbe;
testsupport::StreamsResult DissolveHostTest::s_Result;
std::vector<DissolveFrame_t> DissolveHostTest::s_Frames;

TEST_F(DissolveHostTest, RunsCleanWithTheDissolvePaired)
{
	ASSERT_EQ(s_pProbe->Failure(), "");
	EXPECT_EQ(s_Result.m_nExitCode, 0) << s_Result.m_Output << s_Result.m_Errors;
	EXPECT_EQ(s_Result.m_Output.find("not found"), std::string::npos) << s_Result.m_Output;
	EXPECT_EQ(s_Result.m_Output.find("server class CEntityDissolve"), std::string::npos) << "paired with the client's";
	EXPECT_NE(EntityListing(), "");
	ASSERT_GE(s_Frames.size(), static_cast<size_t>(DISSOLVE_HOST_TICKS - 5));
}

TEST_F(DissolveHostTest, HalfASecondIntoTheDissolveTheCharacterIsHalfDarkened)
{
	const int nFirst = FirstDarkened();
	ASSERT_GE(nFirst, 0) << "the character never darkened";
	ASSERT_LT(static_cast<size_t>(nFirst + 1), s_Frames.size());
	EXPECT_GT(s_Frames[nFirst].m_nTick, DISSOLVE_HOST_RATE) << "struck 1 s in";
	const DissolveFrame_t *pHalf = FrameAt(s_Frames[nFirst].m_nTick + DISSOLVE_HOST_RATE / 2);
	ASSERT_NE(pHalf, nullptr);
	ASSERT_TRUE(pHalf->m_bCharacter);
	EXPECT_NEAR(pHalf->m_flModulation * 255.0f, 127.0f, 6.0f);
	EXPECT_EQ(pHalf->m_flBlend, 1.0f) << "the model fades only at the end";
	// The frame of the start itself counts the darkening as done; from the
	// next one on the colour only falls.
	EXPECT_GT(s_Frames[nFirst + 1].m_flModulation, 0.95f) << "it starts from its own colour";
	for (size_t i = nFirst + 2; i < s_Frames.size() && s_Frames[i].m_bCharacter; ++i)
		EXPECT_LE(s_Frames[i].m_flModulation, s_Frames[i - 1].m_flModulation) << "tick " << s_Frames[i].m_nTick;
}

TEST_F(DissolveHostTest, TheHitboxesSparkAndFlashWhileItDissolves)
{
	const int nFirst = FirstDarkened();
	ASSERT_GE(nFirst, 0);
	int nSparks = 0;
	int nFlashes = 0;
	for (size_t i = 0; i < static_cast<size_t>(nFirst); ++i)
		EXPECT_EQ(s_Frames[i].m_nSparkMeshes + s_Frames[i].m_nFlashMeshes, 0) << "tick " << s_Frames[i].m_nTick;
	for (size_t i = nFirst; i < s_Frames.size(); ++i)
	{
		nSparks += s_Frames[i].m_nSparkMeshes;
		nFlashes += s_Frames[i].m_nFlashMeshes;
	}
	EXPECT_GT(nSparks, 0);
	EXPECT_GT(nFlashes, 0);
}

TEST_F(DissolveHostTest, TheCharacterIsGoneOnceTheDissolveIsOver)
{
	const int nFirst = FirstDarkened();
	ASSERT_GE(nFirst, 0);
	// The dissolve lasts 2 s; its model fades over its last tenth.
	const int nOverTick = s_Frames[nFirst].m_nTick + 2 * DISSOLVE_HOST_RATE + 5;
	ASSERT_NE(FrameAt(nOverTick), nullptr);
	bool bFaded = false;
	for (const DissolveFrame_t &frame : s_Frames)
	{
		if (frame.m_nTick < nOverTick)
			bFaded = bFaded || (frame.m_bCharacter && frame.m_flBlend < 1.0f);
		else
			EXPECT_FALSE(frame.m_bCharacter) << "tick " << frame.m_nTick;
	}
	EXPECT_TRUE(bFaded) << "its model fades out before it goes";
	EXPECT_EQ(EntityListing().find("generic_actor"), std::string::npos) << EntityListing();
}
} // namespace dissolvehosttest
