// The client library run beside the server by the host: its start, its level
// hooks and the order of each client frame's calls.
#include "hostprocessfixture.h"

#include <cstdio>
#include <sstream>

namespace
{
using ClientHostTest = HostProcessTest;

// The "client_trace frame N:" lines of the output, their calls split into words.
std::vector<std::vector<std::string>> TracedFrames(const std::string &output)
{
	std::vector<std::vector<std::string>> frames;
	std::istringstream lines(output);
	std::string line;
	while (std::getline(lines, line))
	{
		if (line.rfind("client_trace frame ", 0) != 0)
			continue;
		std::istringstream words(line.substr(line.find(':') + 1));
		std::vector<std::string> calls;
		std::string call;
		while (words >> call)
			calls.push_back(call);
		frames.push_back(calls);
	}
	return frames;
}

// The calls of a frame with only those of the list kept.
std::vector<std::string> Kept(const std::vector<std::string> &calls, const std::vector<std::string> &kinds)
{
	std::vector<std::string> kept;
	for (const std::string &call : calls)
	{
		if (std::find(kinds.begin(), kinds.end(), call) != kinds.end())
			kept.push_back(call);
	}
	return kept;
}

const std::vector<std::string> FRAME_ORDER = {
	"FRAME_START",
	"FRAME_NET_UPDATE_START",
	"FRAME_NET_UPDATE_POSTDATAUPDATE_START",
	"FRAME_NET_UPDATE_POSTDATAUPDATE_END",
	"FRAME_NET_UPDATE_END",
	"FRAME_RENDER_START",
	"HudUpdate",
	"View_Render",
	"FRAME_RENDER_END",
};

TEST_F(ClientHostTest, TheClientStartsAfterTheServer)
{
	testsupport::ProcessResult result = Host({"-game", VANTIRA_GAME_DIR, "+echo", "ready"});
	EXPECT_EQ(result.m_nExitCode, 0) << result.m_Output;
	const std::string &out = result.m_Output;
	const size_t server = out.find("Server started");
	const size_t client = out.find("Client started");
	ASSERT_NE(client, std::string::npos) << out;
	EXPECT_LT(server, client) << out;
	EXPECT_EQ(out.find("CQDClient::Init: engine interface"), std::string::npos) << out;
}

TEST_F(ClientHostTest, EveryClientFrameRunsItsStagesInOrder)
{
	testsupport::ProcessResult result =
		Host({"-game", VANTIRA_GAME_DIR, "+client_trace", "1", "+map", "net_demo", "-ticks", "20"});
	ASSERT_EQ(result.m_nExitCode, 0) << result.m_Output;
	const auto frames = TracedFrames(result.m_Output);
	ASSERT_EQ(frames.size(), 20u) << result.m_Output;
	for (const auto &calls : frames)
	{
		EXPECT_EQ(Kept(calls, FRAME_ORDER), FRAME_ORDER) << result.m_Output;
		ASSERT_FALSE(calls.empty());
		EXPECT_EQ(calls.front().rfind("CreateMove(", 0), 0u) << "a command is made before the stages";
	}
}

// The sample level's movers followed through a late and lossy network: the
// host's check of every packet finds no value off, lost packets bring full
// updates, and every frame keeps its order, with the snapshot inside the
// network update of the frames a packet is due at. The
// ticks, written before the level is started, wait for it.
TEST_F(ClientHostTest, TheClientFollowsTheServerThroughALossyNetwork)
{
	testsupport::ProcessResult result =
		Host({"-game", VANTIRA_GAME_DIR, "-netdelay", "3", "-netloss", "10", "-ticks", "300", "+net_verify", "1",
			  "+client_trace", "1", "+map", "net_demo", "+net_stats"});
	ASSERT_EQ(result.m_nExitCode, 0) << result.m_Output;
	const std::string &out = result.m_Output;
	EXPECT_NE(out.find("Client started"), std::string::npos) << out;
	EXPECT_NE(out.find("net_verify: 0 mismatches\n"), std::string::npos) << out;
	// The statistics line, past the lines that report classes the client lacks.
	const size_t stats = out.rfind("net: ", out.find(" packets, "));
	ASSERT_NE(stats, std::string::npos) << out;
	long long packets = 0, bytes = 0, fullUpdates = 0;
	ASSERT_EQ(sscanf(out.c_str() + stats, "net: %lld packets, %lld bytes, %lld full updates", &packets, &bytes,
					 &fullUpdates),
			  3)
		<< out.substr(stats, 200);
	EXPECT_EQ(packets, 300);
	EXPECT_GT(fullUpdates, 0);
	const auto frames = TracedFrames(out);
	ASSERT_EQ(frames.size(), 300u);
	// A frame a packet is due at runs the network update around it; the others
	// (the first ticks of the delay, lost packets) go from the frame's start to its render.
	std::vector<std::string> order = FRAME_ORDER;
	order.insert(order.begin() + 2, "Snapshot");
	const std::vector<std::string> withoutPacket = {"FRAME_START", "FRAME_RENDER_START", "HudUpdate", "View_Render",
													"FRAME_RENDER_END"};
	size_t nUpdates = 0;
	for (const auto &calls : frames)
	{
		const std::vector<std::string> kept = Kept(calls, order);
		if (kept == order)
			++nUpdates;
		else
			ASSERT_EQ(kept, withoutPacket) << result.m_Output.substr(0, 4000);
	}
	EXPECT_GT(nUpdates, 240u);
	EXPECT_LT(nUpdates, 297u);
}

// A line the console does not know is the local client's command once a
// level connects it; before, its value waits for a variable of that name.
TEST_F(ClientHostTest, ALineTheConsoleDoesNotKnowGoesToTheServerAsTheClients)
{
	testsupport::ProcessResult result = Host(
		{"-game", VANTIRA_GAME_DIR, "+frobnicate", "1", "+map", "net_demo", "+frobnicate", "2", "+echo", "==END"});
	ASSERT_EQ(result.m_nExitCode, 0) << result.m_Output;
	const std::string &out = result.m_Output;
	const size_t kept = out.find("Unknown command \"frobnicate\": \"1\" is kept for a variable of that name\n");
	const size_t forwarded = out.find("Player (console): Unknown command: frobnicate\n");
	ASSERT_NE(kept, std::string::npos) << out;
	ASSERT_NE(forwarded, std::string::npos) << out;
	EXPECT_LT(kept, forwarded) << out;
	EXPECT_LT(forwarded, out.find("==END")) << out;
	EXPECT_EQ(out.find("\"2\" is kept"), std::string::npos) << out;
}

TEST_F(ClientHostTest, TheClientFrameTimeSetsFramesAndCommandsPerTick)
{
	const struct
	{
		const char *m_pszFrameTime;
		size_t m_nFrames;
		size_t m_nCommands;
		size_t m_nExtraSamples;
	} cases[] = {{"0.0075", 40, 20, 20}, {"0.03", 10, 20, 0}, {"0.015", 20, 20, 0}};
	for (const auto &c : cases)
	{
		testsupport::ProcessResult result = Host({"-game", VANTIRA_GAME_DIR, "-clientframetime", c.m_pszFrameTime,
												  "+client_trace", "1", "+map", "net_demo", "-ticks", "20"});
		ASSERT_EQ(result.m_nExitCode, 0) << result.m_Output;
		const auto frames = TracedFrames(result.m_Output);
		size_t nCommands = 0, nSamples = 0;
		for (const auto &calls : frames)
		{
			for (const std::string &call : calls)
			{
				nCommands += call.rfind("CreateMove(", 0) == 0 ? 1 : 0;
				nSamples += call == "ExtraMouseSample" ? 1 : 0;
			}
		}
		EXPECT_EQ(frames.size(), c.m_nFrames) << c.m_pszFrameTime;
		EXPECT_EQ(nCommands, c.m_nCommands) << c.m_pszFrameTime;
		EXPECT_EQ(nSamples, c.m_nExtraSamples) << c.m_pszFrameTime;
	}
}

TEST_F(ClientHostTest, LevelsStartAndEndOnTheClient)
{
	testsupport::ProcessResult result = Host({"-game", VANTIRA_GAME_DIR, "+client_trace", "1", "+map", "transit_a",
											  "+changelevel", "transit_b", "gate", "+quit"});
	EXPECT_EQ(result.m_nExitCode, 0) << result.m_Output;
	std::vector<std::string> levelCalls;
	std::istringstream lines(result.m_Output);
	std::string line;
	while (std::getline(lines, line))
	{
		if (line.rfind("client_trace level: ", 0) == 0)
			levelCalls.push_back(line.substr(20));
	}
	const std::vector<std::string> expected = {
		"InstallStringTableCallback(EffectDispatch) InstallStringTableCallback(QguiScreen) "
		"InstallStringTableCallback(Materials) InstallStringTableCallback(InfoPanel) "
		"InstallStringTableCallback(GameRulesCreation) "
		"LevelInitPreEntity(transit_a) LevelInitPostEntity IN_ActivateMouse",
		"IN_DeactivateMouse LevelShutdown",
		"InstallStringTableCallback(EffectDispatch) InstallStringTableCallback(QguiScreen) "
		"InstallStringTableCallback(Materials) InstallStringTableCallback(InfoPanel) "
		"InstallStringTableCallback(GameRulesCreation) "
		"LevelInitPreEntity(transit_b) LevelInitPostEntity IN_ActivateMouse",
		"IN_DeactivateMouse LevelShutdown",
	};
	EXPECT_EQ(levelCalls, expected) << result.m_Output;
}
TEST_F(ClientHostTest, InputFilesFeedKeysAndTheMouseToTheClient)
{
	testsupport::ProcessResult result = Host(
		{"-game", VANTIRA_GAME_DIR, "+client_trace", "1", "+map", "net_demo", "+input_play", "client_keys"});
	ASSERT_EQ(result.m_nExitCode, 0) << result.m_Output;
	const std::string &out = result.m_Output;
	EXPECT_EQ(testsupport::CountOf(out, "key k went down\n"), 1) << out;
	EXPECT_NE(out.find("input_play: 6 ticks played"), std::string::npos) << out;
	const auto frames = TracedFrames(out);
	ASSERT_EQ(frames.size(), 6u) << out;
	const std::vector<std::string> inputs = {"IN_KeyEvent", "IN_Accumulate", "IN_MouseEvent"};
	EXPECT_EQ(Kept(frames[0], inputs), inputs) << "the lines before the first tick reach its frame";
	EXPECT_EQ(Kept(frames[2], inputs), std::vector<std::string>{"IN_MouseEvent"});
	EXPECT_EQ(Kept(frames[5], inputs), std::vector<std::string>{"IN_KeyEvent"});
}
} // namespace
