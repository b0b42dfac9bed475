// The voice status: its answers to the server's "RequestState" and
// "VoiceMask" (nothing before the level starts), the reports "VModEnable %d"
// (once per change of "voice_modenable") and "vban %x" (when the mask of
// blocked players differs from the server's), blocking by the players' ids,
// the speakers it is told of (players 1 to 32, the local user, its
// loopback), the selection mode, the ban file kept across sessions (saved
// only through a file system that still exists), and the
// speaker icon over each other talking player.
#include "hudoverlayfixture.h"

#include "cl_dll/clientframework/clientlevelstate.h"
#include "cl_dll/clientframework/clientmode/clientmodeinput.h"
#include "cl_dll/hud/ivoicestatushelper.h"
#include "cl_dll/hud/voicestatus.h"
#include "cl_dll/view/beams/beamdraw.h"
#include "cl_dll/view/viewstate.h"
#include "game_shared/usermessages.h"
#include "ostrum1/network/bitbuf.h"
#include "support/convarnamed.h"
#include "support/testsupport.h"

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace voicestatustest
{
class CCountingHelper final : public IVoiceStatusHelper
{
public:
	void GetPlayerTextColor(int, int color[3]) override { color[0] = color[1] = color[2] = 0; }
	void UpdateCursorState() override { ++m_nCursorUpdates; }
	bool CanShowSpeakerLabels() override { return true; }

	int m_nCursorUpdates = 0;
};

class VoiceStatusTest : public hudoverlaytest::HudOverlayTest
{
protected:
	static constexpr unsigned int PARENT_PANEL = 7;

	void SetUp() override
	{
		HudOverlayTest::SetUp();
		SetClientLevelInitialized(false);
		m_pStatus = std::make_unique<CVoiceStatus>();
		m_pStatus->Init(&m_Helper, PARENT_PANEL);
	}
	void TearDown() override
	{
		m_pStatus.reset();
		SetClientLevelInitialized(m_bSavedLevelInitialized);
		HudOverlayTest::TearDown();
	}

	// What the engine knows of player i: a name and the unique id text.
	void AddPlayer(int iPlayer, const std::string &uniqueId)
	{
		EnginePlayerInfo_t info;
		std::snprintf(info.m_szName, sizeof(info.m_szName), "player%d", iPlayer);
		std::memcpy(info.m_szUniqueId, uniqueId.data(), std::min(uniqueId.size(), sizeof(info.m_szUniqueId)));
		m_Engine.m_PlayerInfo[iPlayer] = info;
	}
	// The server's message, through the client's message registry.
	bool SendVoiceMask(uint32_t audible, uint32_t banned, int nEnabled, bool bWhole = true)
	{
		unsigned char buffer[16];
		CBitWriter writer(buffer, sizeof(buffer));
		writer.WriteInt32(static_cast<int>(audible));
		writer.WriteInt32(static_cast<int>(banned));
		writer.WriteUInt8(static_cast<unsigned int>(nEnabled));
		CBitReader reader(buffer, bWhole ? writer.GetNumBytesWritten() : 5);
		return UserMessages().DispatchUserMessage(UserMessages().LookupUserMessage("VoiceMask"), reader);
	}
	bool SendRequestState()
	{
		CBitReader reader(nullptr, 0);
		return UserMessages().DispatchUserMessage(UserMessages().LookupUserMessage("RequestState"), reader);
	}
	// The server commands sent since the last call, with their reliable flags.
	std::vector<std::pair<std::string, bool>> TakeServerCommands()
	{
		return std::exchange(m_Engine.m_ServerCommands, {});
	}
	void FrameAt(float flTime)
	{
		m_Globals.m_flCurTime = flTime;
		m_pStatus->Frame(0.1f);
	}
	// A player entity at the index, awake, at the origin.
	C_BasePlayer *MakePlayer(int iPlayer, const Vector &origin)
	{
		auto *pPlayer = new C_BasePlayer;
		pPlayer->Init(iPlayer, 1);
		pPlayer->PostDataUpdate(DATA_UPDATE_CREATED);
		pPlayer->SetDormant(false);
		pPlayer->SetAbsOrigin(origin);
		return pPlayer;
	}
	std::string BanFile() const
	{
		std::ifstream file(m_Files.GameDir() / "voice_ban.dt", std::ios::binary);
		return std::string(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
	}

	CCountingHelper m_Helper;
	std::unique_ptr<CVoiceStatus> m_pStatus;
	bool m_bSavedLevelInitialized = IsClientLevelInitialized();
	CScopedConVar m_ModEnable{"voice_modenable", "1"};
	CScopedConVar m_Debug{"voice_clientdebug", "0"};
};

using Commands = std::vector<std::pair<std::string, bool>>;

TEST_F(VoiceStatusTest, ARequestStateBeforeTheLevelSendsNothing)
{
	AddPlayer(1, "LOCAL_1");
	EXPECT_TRUE(SendRequestState());
	FrameAt(100.0f);
	EXPECT_TRUE(TakeServerCommands().empty());

	SetClientLevelInitialized(true);
	EXPECT_TRUE(SendRequestState());
	EXPECT_EQ(TakeServerCommands(), (Commands{{"VModEnable 1", true}, {"vban 0", false}}));
	// Forced: the same state again.
	EXPECT_TRUE(SendRequestState());
	EXPECT_EQ(TakeServerCommands(), (Commands{{"VModEnable 1", true}, {"vban 0", false}}));
}

TEST_F(VoiceStatusTest, TogglingAPlayerTwiceSendsVbanTwiceAndRestoresTheList)
{
	SetClientLevelInitialized(true);
	for (int iPlayer = 1; iPlayer <= 3; ++iPlayer)
		AddPlayer(iPlayer, "BOT_" + std::to_string(iPlayer));
	ASSERT_TRUE(SendVoiceMask(0x6, 0, 1));
	SendRequestState();
	TakeServerCommands();

	m_pStatus->SetPlayerBlockedState(3);
	EXPECT_TRUE(m_pStatus->IsPlayerBlocked(3));
	EXPECT_FALSE(m_pStatus->IsPlayerBlocked(2));
	EXPECT_EQ(TakeServerCommands(), (Commands{{"vban 4", false}}));
	// The server answers with its new mask; the way back differs from it again.
	ASSERT_TRUE(SendVoiceMask(0x6, 0x4, 1));
	m_pStatus->SetPlayerBlockedState(3);
	EXPECT_FALSE(m_pStatus->IsPlayerBlocked(3));
	EXPECT_EQ(TakeServerCommands(), (Commands{{"vban 0", false}}));
	EXPECT_EQ(m_pStatus->BanList().Count(), 0);

	// Not audible (player 1), no player information (player 4): nothing changes.
	for (int iPlayer : {1, 4, 0, 33})
	{
		m_pStatus->SetPlayerBlockedState(iPlayer);
		EXPECT_FALSE(m_pStatus->IsPlayerBlocked(iPlayer)) << iPlayer;
	}
	EXPECT_TRUE(TakeServerCommands().empty());
	EXPECT_EQ(m_pStatus->BanList().Count(), 0);
}

// A block follows the id: a player who comes back under another index is
// still blocked, and a player without an id cannot be blocked (it would block
// every other player without one).
TEST_F(VoiceStatusTest, BlocksFollowThePlayersIds)
{
	SetClientLevelInitialized(true);
	AddPlayer(2, "BOT_bob");
	AddPlayer(3, "");
	ASSERT_TRUE(SendVoiceMask(0xff, 0, 1));
	m_pStatus->SetPlayerBlockedState(2);
	m_pStatus->SetPlayerBlockedState(3);
	EXPECT_FALSE(m_pStatus->IsPlayerBlocked(3));
	m_Engine.m_PlayerInfo.erase(2);
	AddPlayer(5, "BOT_bob");
	EXPECT_FALSE(m_pStatus->IsPlayerBlocked(2));
	EXPECT_TRUE(m_pStatus->IsPlayerBlocked(5));
	TakeServerCommands();
	SendRequestState();
	EXPECT_EQ(TakeServerCommands(), (Commands{{"VModEnable 1", true}, {"vban 10", false}}));
}

TEST_F(VoiceStatusTest, EachChangeOfVoiceModEnableIsSentOnce)
{
	SetClientLevelInitialized(true);
	FrameAt(10.0f);
	EXPECT_EQ(TakeServerCommands(), (Commands{{"VModEnable 1", true}})) << "nothing was sent before";
	const struct
	{
		float m_flTime;
		const char *m_pszValue;
		Commands m_Sent;
	} steps[] = {
		{10.5f, "0", {}},
		{11.5f, "0", {{"VModEnable 0", true}}},
		{13.0f, "0", {}},
		{13.5f, "1", {}},
		{14.5f, "1", {{"VModEnable 1", true}}},
		{16.0f, "1", {}},
		{17.5f, "0", {{"VModEnable 0", true}}},
		// The clock went back (a new level): the report is due at once.
		{2.0f, "1", {{"VModEnable 1", true}}},
	};
	for (const auto &step : steps)
	{
		ConVarNamed("voice_modenable").SetValue(step.m_pszValue);
		FrameAt(step.m_flTime);
		Commands sent;
		for (auto &command : TakeServerCommands())
			if (command.first.rfind("VModEnable", 0) == 0)
				sent.push_back(command);
		EXPECT_EQ(sent, step.m_Sent) << step.m_flTime;
	}
}

// The server's "VoiceMask": the audible and banned players and its voice
// switch; an unforced report sends "vban" only while the server's mask
// differs on the players the engine knows.
TEST_F(VoiceStatusTest, TheVoiceMaskSetsWhatTheServerKnows)
{
	SetClientLevelInitialized(true);
	AddPlayer(1, "LOCAL_1");
	AddPlayer(2, "BOT_2");
	ASSERT_TRUE(SendVoiceMask(0x3, 0x0, 1));
	m_pStatus->SetPlayerBlockedState(2);
	EXPECT_EQ(TakeServerCommands(), (Commands{{"vban 2", false}}));
	EXPECT_TRUE(m_pStatus->IsPlayerAudible(2));
	EXPECT_FALSE(m_pStatus->IsPlayerAudible(3));
	EXPECT_FALSE(m_pStatus->IsPlayerAudible(33));

	// The server did not take it yet: sent again a second later.
	FrameAt(21.5f);
	EXPECT_EQ(TakeServerCommands(), (Commands{{"vban 2", false}}));
	// It did; a bit of a player the engine does not know does not count.
	ASSERT_TRUE(SendVoiceMask(0x3, 0x2 | 0x80, 1));
	FrameAt(23.0f);
	EXPECT_TRUE(TakeServerCommands().empty());

	// A short message changes nothing.
	testsupport::CSpewCapture capture;
	SendVoiceMask(0x0, 0x0, 0, false);
	EXPECT_TRUE(m_pStatus->IsPlayerAudible(2));
}

TEST_F(VoiceStatusTest, DebugLinesTellWhatIsSent)
{
	CScopedConVar debug("voice_clientdebug", "1");
	testsupport::CSpewCapture capture;
	SendRequestState();
	SetClientLevelInitialized(true);
	SendVoiceMask(0x5, 0x4, 1);
	SendRequestState();
	FrameAt(30.0f);
	const std::string expected = "CVoiceStatus::HandleReqStateMsg\n"
								 "CVoiceStatus::UpdateServerState: g_bLevelInitialized\n"
								 "CVoiceStatus::HandleVoiceMaskMsg\n"
								 "    - m_AudiblePlayers[0] = 5\n"
								 "    - m_ServerBannedPlayers[0] = 4\n"
								 "CVoiceStatus::HandleReqStateMsg\n"
								 "CVoiceStatus::UpdateServerState: Sending 'VModEnable 1'\n"
								 "CVoiceStatus::UpdateServerState: Sending 'vban 0'\n"
								 "CVoiceStatus::UpdateServerState: no change\n";
	EXPECT_EQ(capture.Text(), expected);
}

TEST_F(VoiceStatusTest, SpeakersAreThePlayersTheLocalUserAndItsLoopback)
{
	const struct
	{
		int m_nIndex;
		int m_nSpeakingPlayer;
	} cases[] = {{1, 1}, {32, 32}, {0, 0}, {33, 0}, {-3, 0}, {-1, 0}, {-2, 0}};
	for (const auto &c : cases)
	{
		m_pStatus->UpdateSpeakerStatus(c.m_nIndex, true);
		for (int iPlayer = 0; iPlayer <= 33; ++iPlayer)
			EXPECT_EQ(m_pStatus->IsPlayerSpeaking(iPlayer), c.m_nSpeakingPlayer != 0 && iPlayer == c.m_nSpeakingPlayer)
				<< c.m_nIndex << " " << iPlayer;
		m_pStatus->UpdateSpeakerStatus(c.m_nIndex, false);
		EXPECT_FALSE(m_pStatus->IsPlayerSpeaking(c.m_nSpeakingPlayer)) << c.m_nIndex;
	}
	m_Engine.m_Commands.clear();
	m_pStatus->UpdateSpeakerStatus(CVoiceStatus::LOCAL_PLAYER_SPEAKER, true);
	EXPECT_TRUE(m_pStatus->IsLocalPlayerSpeaking());
	EXPECT_EQ(m_Engine.m_Commands, std::vector<std::string>{"voice_modenable 1"});
	m_pStatus->UpdateSpeakerStatus(CVoiceStatus::LOCAL_PLAYER_SPEAKER, false);
	EXPECT_FALSE(m_pStatus->IsLocalPlayerSpeaking());
	m_pStatus->UpdateSpeakerStatus(CVoiceStatus::LOOPBACK_SPEAKER, true);
	EXPECT_TRUE(m_pStatus->IsLoopbackSpeaking());
	EXPECT_EQ(m_Engine.m_Commands.size(), 1u);

	// Without a parent panel nothing counts.
	CVoiceStatus unparented;
	unparented.Init(&m_Helper, 0);
	unparented.UpdateSpeakerStatus(4, true);
	unparented.UpdateSpeakerStatus(CVoiceStatus::LOCAL_PLAYER_SPEAKER, true);
	EXPECT_FALSE(unparented.IsPlayerSpeaking(4));
	EXPECT_FALSE(unparented.IsLocalPlayerSpeaking());
}

TEST_F(VoiceStatusTest, TheSelectionModeTellsTheHelperAndEndsWithTheScores)
{
	m_pStatus->StartSquelchMode();
	m_pStatus->StartSquelchMode();
	EXPECT_TRUE(m_pStatus->IsInSquelchMode());
	EXPECT_EQ(m_Helper.m_nCursorUpdates, 1);
	m_pStatus->StopSquelchMode();
	EXPECT_FALSE(m_pStatus->IsInSquelchMode());
	EXPECT_EQ(m_Helper.m_nCursorUpdates, 2);

	// Hiding the scores (the input's "-score" and "-showscores") ends the client's selection mode.
	CVoiceStatus *pClientStatus = GetVoiceStatus();
	pClientStatus->StartSquelchMode();
	ClientModeInputSide().ShowScores(true);
	EXPECT_TRUE(pClientStatus->IsInSquelchMode());
	ClientModeInputSide().ShowScores(false);
	EXPECT_FALSE(pClientStatus->IsInSquelchMode());
	DeleteVoiceStatus();
}

// The ban file is loaded by Init and saved when the object goes, with the
// blocks made meanwhile; an object that was never started writes nothing.
TEST_F(VoiceStatusTest, TheBanListIsKeptAcrossSessions)
{
	SetClientLevelInitialized(true);
	AddPlayer(2, "BOT_bob");
	AddPlayer(3, "BOT_cid");
	ASSERT_TRUE(SendVoiceMask(0xe, 0, 1));
	m_pStatus->SetPlayerBlockedState(3);
	m_pStatus.reset();
	const std::string file = BanFile();
	ASSERT_EQ(file.size(), 36u);
	EXPECT_EQ(file.substr(0, 4), std::string("\x01\x00\x00\x00", 4));
	EXPECT_EQ(file.substr(4, 7), "BOT_cid");

	m_pStatus = std::make_unique<CVoiceStatus>();
	m_pStatus->Init(&m_Helper, PARENT_PANEL);
	EXPECT_TRUE(m_pStatus->IsPlayerBlocked(3));
	EXPECT_FALSE(m_pStatus->IsPlayerBlocked(2));

	std::filesystem::remove(m_Files.GameDir() / "voice_ban.dt");
	{
		CVoiceStatus unstarted;
	}
	EXPECT_FALSE(std::filesystem::exists(m_Files.GameDir() / "voice_ban.dt"));
}

TEST_F(VoiceStatusTest, TheBanListIsSavedThroughTheFileSystemOfTheTimeItIsDestroyed)
{
	SetClientLevelInitialized(true);
	AddPlayer(3, "BOT_cid");
	ASSERT_TRUE(SendVoiceMask(0xe, 0, 1));
	m_pStatus->SetPlayerBlockedState(3);
	// The file system Init loaded through has gone: nothing is saved, and nothing is reached through it.
	IQFileSystem *const pFileSystem = g_pFileSystem;
	g_pFileSystem = nullptr;
	m_pStatus.reset();
	g_pFileSystem = pFileSystem;
	EXPECT_FALSE(std::filesystem::exists(m_Files.GameDir() / "voice_ban.dt"));
}

class VoiceSpeakerIconTest : public VoiceStatusTest
{
protected:
	void TearDown() override
	{
		SetCurrentView(m_vecSavedOrigin, m_angSavedAngles, m_nSavedViewId);
		VoiceStatusTest::TearDown();
	}

	Vector m_vecSavedOrigin = CurrentViewOrigin();
	QAngle m_angSavedAngles = CurrentViewAngles();
	int m_nSavedViewId = CurrentViewId();
};

// One white square 16 units wide, 35 units above each other talking player,
// facing the view: along its right flattened to the ground, and upright.
TEST_F(VoiceSpeakerIconTest, EachOtherTalkingPlayerGetsAnIconAboveIt)
{
	EXPECT_EQ(m_Materials.References(CVoiceStatus::SPEAKER_ICON_MATERIAL), 1);
	MakeLocalPlayer()->SetDormant(false);
	MakePlayer(2, Vector(100.0f, 0.0f, 0.0f));
	MakePlayer(3, Vector(0.0f, 50.0f, 0.0f))->SetDormant(true);
	MakePlayer(4, Vector(0.0f, 80.0f, 0.0f));
	auto *pThing = new C_BaseEntity;
	pThing->Init(5, 1);
	pThing->SetDormant(false);
	for (int iPlayer : {1, 2, 3, 5})
		m_pStatus->UpdateSpeakerStatus(iPlayer, true);
	// Looking along +x: the view's right is -y.
	SetCurrentView(Vector(0.0f, 0.0f, 0.0f), QAngle(0.0f, 0.0f, 0.0f), VIEW_ID_MAIN);

	m_pStatus->DrawSpeakerIcons();
	ASSERT_EQ(m_RenderContext.m_Drawn.size(), 1u) << "only player 2: 1 is local, 3 dormant, 4 silent, 5 no player";
	const glowrendertest::DrawnMesh_t &mesh = m_RenderContext.m_Drawn[0];
	EXPECT_EQ(mesh.m_Material, CVoiceStatus::SPEAKER_ICON_MATERIAL);
	const Vector corners[4] = {{100.0f, 8.0f, 43.0f}, {100.0f, -8.0f, 43.0f}, {100.0f, -8.0f, 27.0f},
							   {100.0f, 8.0f, 27.0f}};
	const float texCoords[8] = {0, 0, 1, 0, 1, 1, 0, 1};
	ASSERT_EQ(mesh.m_Vertices.size(), 4u);
	for (size_t i = 0; i < 4; ++i)
	{
		EXPECT_NEAR(mesh.m_Vertices[i].x, corners[i].x, 1e-4f) << i;
		EXPECT_NEAR(mesh.m_Vertices[i].y, corners[i].y, 1e-4f) << i;
		EXPECT_NEAR(mesh.m_Vertices[i].z, corners[i].z, 1e-4f) << i;
		EXPECT_EQ(mesh.m_Colours[i], CMeshBuilder::PackColor(1.0f, 1.0f, 1.0f, 1.0f)) << i;
		EXPECT_EQ(mesh.m_TexCoords[2 * i], texCoords[2 * i]) << i;
		EXPECT_EQ(mesh.m_TexCoords[2 * i + 1], texCoords[2 * i + 1]) << i;
	}

	// Rolled over, the right is flattened and made a unit again: still 16 wide.
	m_RenderContext.m_Drawn.clear();
	SetCurrentView(Vector(0.0f, 0.0f, 0.0f), QAngle(0.0f, 0.0f, 60.0f), VIEW_ID_MAIN);
	m_pStatus->DrawSpeakerIcons();
	ASSERT_EQ(m_RenderContext.m_Drawn.size(), 1u);
	EXPECT_NEAR((m_RenderContext.m_Drawn[0].m_Vertices[1] - m_RenderContext.m_Drawn[0].m_Vertices[0]).Length(), 16.0f,
				1e-3f);
	EXPECT_NEAR(m_RenderContext.m_Drawn[0].m_Vertices[0].z, 43.0f, 1e-3f);

	// Rolled onto its side the view has no usable right: no icons this frame.
	m_RenderContext.m_Drawn.clear();
	SetCurrentView(Vector(0.0f, 0.0f, 0.0f), QAngle(0.0f, 0.0f, 90.0f), VIEW_ID_MAIN);
	m_pStatus->DrawSpeakerIcons();
	EXPECT_TRUE(m_RenderContext.m_Drawn.empty());

	// The icon's reference goes with the object.
	m_pStatus.reset();
	EXPECT_EQ(m_Materials.References(CVoiceStatus::SPEAKER_ICON_MATERIAL), 0);
}
} // namespace voicestatustest
