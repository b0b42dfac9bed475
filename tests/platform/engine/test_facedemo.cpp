// The speaking face of maps/face_demo.map with Bob beside it, run through the
// real libraries as cfg/face_demo.cfg describes: on player 1's client the model
// cache is never left locked, the face's flex weights move only while its
// voice plays, and the voice is heard from the face's mouth; Bob is drawn with
// the player's model, his idle breathes once a loop, and when he is killed his
// drawing passes to a client-made ragdoll that falls to the floor and rests there.
#include "hostprocessfixture.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <sstream>
#include <string>
#include <vector>

namespace
{
// The face's edict in the level (after the world, two player slots and the player manager).
constexpr int FACE_ENTITY = 4;
// Bob's edict: the second player slot.
constexpr int BOB_ENTITY = 2;
// The player's idle loops in 29 frames at 30 a second: 64.4 ticks.
constexpr int IDLE_LOOP_SHORTEST = 64;
constexpr int IDLE_LOOP_LONGEST = 65;
// Bob's move beside player 1 when his script starts (tick 100) reads as a
// short run, after which his idle starts again; from this tick on he stands.
constexpr int BOB_STANDING_TICK = 150;
// The ragdoll's root (the hips) stands this high at first and lies below the
// other height at rest; it stays within the reach of where Bob stood.
constexpr float RAGDOLL_STANDING_HEIGHT = 30.0f;
constexpr float RAGDOLL_LYING_HEIGHT = 10.0f;
constexpr float RAGDOLL_REACH = 48.0f;

// The output between the line "==NAME" and the next "==" line.
std::string Section(const std::string &output, const std::string &name)
{
	const size_t start = output.find("==" + name + "\n");
	if (start == std::string::npos)
		return "";
	const size_t end = output.find("\n==", start + name.size() + 3);
	return output.substr(start, end == std::string::npos ? std::string::npos : end - start);
}

// The non-zero counts of the face's flex weight records in a standin_log print.
std::vector<int> FaceFlexRecords(const std::string &section)
{
	std::vector<int> nonZero;
	std::istringstream lines(section);
	std::string line;
	while (std::getline(lines, line))
	{
		int nEntity = 0, nCount = 0, nNonZero = 0;
		if (sscanf(line.c_str(), "QEngineModel012 SetFlexWeights entity %d count %d nonzero %d", &nEntity, &nCount,
				   &nNonZero) == 3 &&
			nEntity == FACE_ENTITY)
			nonZero.push_back(nNonZero);
	}
	return nonZero;
}

// The ticks of the client's emits of that sound from that entity in the sound_log print.
std::vector<int> ClientEmitTicks(const std::string &output, const std::string &sound, int nEntity)
{
	std::vector<int> ticks;
	std::istringstream lines(output);
	std::string line;
	const std::string emit = "client emit \"" + sound + "\" entity " + std::to_string(nEntity) + " ";
	while (std::getline(lines, line))
	{
		int nTick = 0;
		if (line.find(emit) != std::string::npos && sscanf(line.c_str(), " tick %d", &nTick) == 1)
			ticks.push_back(nTick);
	}
	return ticks;
}

// The model index of the entity's first draw in the section; -2 when it is not drawn.
int DrawnModel(const std::string &section, int nEntity)
{
	const std::string draw = "DrawModel entity " + std::to_string(nEntity) + " model ";
	const size_t at = section.find(draw);
	int nModel = -2;
	if (at != std::string::npos)
		sscanf(section.c_str() + at + draw.size(), "%d", &nModel);
	return nModel;
}

// The origins of the draws of that entity with that model in the section, in order.
std::vector<std::vector<float>> DrawOrigins(const std::string &section, int nEntity, int nModel)
{
	std::vector<std::vector<float>> origins;
	const std::string draw =
		"DrawModel entity " + std::to_string(nEntity) + " model " + std::to_string(nModel) + " origin ";
	for (size_t at = section.find(draw); at != std::string::npos; at = section.find(draw, at + 1))
	{
		std::vector<float> origin(3);
		if (sscanf(section.c_str() + at + draw.size(), "%f %f %f", &origin[0], &origin[1], &origin[2]) == 3)
			origins.push_back(origin);
	}
	return origins;
}

using FaceDemoTest = HostProcessTest;

TEST_F(FaceDemoTest, TheFaceMovesOnlyWhileItSpeaksAndItsVoiceComesFromItsMouth)
{
	const testsupport::ProcessResult result = Host({"-game", VANTIRA_GAME_DIR, "-maxplayers", "2", "+map", "face_demo",
													"+fakeclient", "Bob", "+exec", "face_demo.cfg"});
	ASSERT_EQ(result.m_nExitCode, 0) << result.m_Output;
	const std::string &output = result.m_Output;
	ASSERT_NE(output.find("==end"), std::string::npos) << output;

	// Every lock of the model cache was given back within its frame.
	EXPECT_EQ(output.find("model cache locked"), std::string::npos) << output;
	EXPECT_EQ(output.find("the data cache is not locked"), std::string::npos) << output;

	// The face's weights are all zero before and long after its voice, not while it speaks.
	for (const char *pszQuiet : {"silent", "after"})
	{
		const std::vector<int> records = FaceFlexRecords(Section(output, pszQuiet));
		ASSERT_FALSE(records.empty()) << pszQuiet << "\n" << output;
		for (int nNonZero : records)
			EXPECT_EQ(nNonZero, 0) << pszQuiet;
	}
	const std::vector<int> speaking = FaceFlexRecords(Section(output, "speaking"));
	ASSERT_FALSE(speaking.empty()) << output;
	EXPECT_TRUE(std::any_of(speaking.begin(), speaking.end(), [](int nNonZero) { return nNonZero > 0; })) << output;

	// The voice is heard from the mouth: 51 units up (the face stands 1 up) and 6 ahead of it, which faces -x.
	float origin[3] = {};
	const std::string voice = "sound \"phonemes/face_demo_hello.wav\" entity " + std::to_string(FACE_ENTITY) +
							  " channel 2: placed; origin ";
	const size_t at = output.find(voice);
	ASSERT_NE(at, std::string::npos) << output;
	ASSERT_EQ(sscanf(output.c_str() + at + voice.size(), "%f %f %f", &origin[0], &origin[1], &origin[2]), 3);
	EXPECT_NEAR(origin[0], -6.0f, 1.5f);
	EXPECT_NEAR(origin[1], 0.0f, 1.5f) << "the head turns a little as it idles";
	EXPECT_NEAR(origin[2], 51.0f, 0.5f);

	// Bob wears the player's model on player 1's client.
	const int bobModel = DrawnModel(Section(output, "silent"), BOB_ENTITY);
	EXPECT_GT(bobModel, 0) << output;

	// His idle's client event sounds once a loop while he stands.
	std::vector<int> breaths = ClientEmitTicks(output, "player/breathe.wav", BOB_ENTITY);
	breaths.erase(std::remove_if(breaths.begin(), breaths.end(), [](int tick) { return tick < BOB_STANDING_TICK; }),
				  breaths.end());
	ASSERT_GE(breaths.size(), 8u) << output;
	for (size_t i = 1; i < breaths.size(); ++i)
	{
		EXPECT_GE(breaths[i] - breaths[i - 1], IDLE_LOOP_SHORTEST) << "breath " << i;
		EXPECT_LE(breaths[i] - breaths[i - 1], IDLE_LOOP_LONGEST) << "breath " << i;
	}

	// Killed, he hands his model instance to one client-made ragdoll (an entity
	// without an edict) drawn with his model, and is drawn no more.
	const std::string after = Section(output, "after");
	const std::string bobDraw = "DrawModel entity " + std::to_string(BOB_ENTITY) + " model ";
	const std::string ragdollDraw = "DrawModel entity -1 model " + std::to_string(bobModel) + " origin ";
	const size_t lastBobDraw = after.rfind(bobDraw);
	const size_t firstRagdollDraw = after.find(ragdollDraw);
	ASSERT_NE(firstRagdollDraw, std::string::npos) << output;
	EXPECT_TRUE(lastBobDraw == std::string::npos || lastBobDraw < firstRagdollDraw) << output;
	EXPECT_NE(after.find("QEngineModel012 ChangeInstance                   1\n"), std::string::npos) << output;

	// The ragdoll starts where his body stood (its root at his hips) and falls
	// beside him to the floor (its top at z 0), where it comes to rest.
	const std::vector<std::vector<float>> standing = DrawOrigins(after, BOB_ENTITY, bobModel);
	ASSERT_FALSE(standing.empty()) << output;
	const std::vector<float> &bobLast = standing.back();
	const std::vector<std::vector<float>> fall = DrawOrigins(after, -1, bobModel);
	ASSERT_GE(fall.size(), 30u) << output;
	EXPECT_GT(fall.front()[2], RAGDOLL_STANDING_HEIGHT) << output;
	for (const std::vector<float> &origin : fall)
	{
		EXPECT_GE(origin[2], 0.0f) << "never through the floor";
		EXPECT_LT(std::hypot(origin[0] - bobLast[0], origin[1] - bobLast[1]), RAGDOLL_REACH) << output;
	}
	EXPECT_LT(fall.back()[2], RAGDOLL_LYING_HEIGHT) << output;
	EXPECT_EQ(fall[fall.size() - 10], fall.back()) << "at rest";
}
} // namespace
