// The speaking face of maps/face_demo.map with Bob beside it, run through the
// real libraries as cfg/face_demo.cfg describes: on player 1's client the model
// cache is never left locked, the face's flex weights move only while its
// voice plays, and the voice is heard from the face's mouth.
#include "hostprocessfixture.h"

#include <algorithm>
#include <cstdio>
#include <sstream>
#include <string>
#include <vector>

namespace
{
// The face's edict in the level (after the world, two player slots and the player manager).
constexpr int FACE_ENTITY = 4;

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
}
} // namespace
