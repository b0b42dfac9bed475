// The voice game manager: who hears whom by the client's voice switch, the
// game's rule, "sv_alltalk" and the ban list, what it sends the clients, and
// how often.
#include "playertestfixture.h"

#include "dlls/entities/util/engineservices.h"
#include "dlls/gameinterface/voicegamemgr.h"
#include "engine/console/hostconsole.h"
#include "engine/services/voiceserver.h"
#include "ostrum1/convar/convar.h"
#include "support/convarnamed.h"

#include <string>

namespace
{
// A rule that lets a listener hear only the talkers a test names.
class CTestVoiceRule : public IVoiceGameMgrHelper
{
public:
	bool CanPlayerHearPlayer(CBasePlayer *pListener, CBasePlayer *pTalker) override
	{
		// Each listener has four bits, so the rule covers talkers 1 to 4 and listeners 1 to 8. For
		// 0x16, listener 1 reads nibble 6 and hears talkers 2 and 3, and listener 2 reads nibble 1
		// and hears talker 1.
		return (m_Allowed >> (pListener->entindex() - 1) * 4 >> (pTalker->entindex() - 1)) & 1u;
	}
	// Bit talker - 1 of nibble listener - 1.
	uint32_t m_Allowed = 0;
};

// Drives the global voice manager as the server would: client commands go in through a console,
// time passes through Update, and the results are read from the voice server and the messages
// sent. Tests start with Connect, which gives the manager its rule and its players.
class VoiceGameMgrTest : public PlayerTest
{
protected:
	void SetUp() override
	{
		PlayerTest::SetUp();
		g_pVoiceServer = &m_VoiceServer;
		EngineServer().SetConsole(&Console());
	}
	void TearDown() override
	{
		// Console variables outlive the test, so both are put back before the next one runs.
		ConVarNamed("sv_alltalk").SetValue(0);
		ConVarNamed("voice_serverdebug").SetValue(0);
		EngineServer().SetConsole(nullptr);
		g_pVoiceServer = nullptr;
		PlayerTest::TearDown();
	}

	// Players in every slot, freshly connected, voice off and nobody banned, with
	// the start-up messages taken.
	void Connect(int count)
	{
		AddPlayers(count);
		// The manager is given the address of this fixture's rule, so tests can change m_Allowed
		// later and see the effect at the next recomputation.
		g_VoiceGameMgr.Init(&m_Rule, count);
		for (int i = 0; i < count; ++i)
		{
			g_VoiceGameMgr.ClientConnected(m_Players[i]->edict());
			Command(i, "VModEnable 0");
			Command(i, "vban 0");
		}
		// A full interval passes, so the requests and masks caused by connecting go out now and
		// can be thrown away.
		Update();
		TakeMessages();
	}

	// A client's console line through the engine's current command.
	bool Command(int nPlayer, const std::string &line)
	{
		// A negative number stands for a command from no valid client.
		s_pCommander = nPlayer < 0 ? nullptr : m_Players[nPlayer];
		// Cleared first, so a line that reaches no handler reads as not handled.
		s_bHandled = false;
		Console().Service().ExecuteCommand(line);
		return s_bHandled;
	}
	// The default is one whole interval, so a plain Update() always recomputes the masks.
	void Update(double frametime = CVoiceGameMgr::UPDATE_INTERVAL) { g_VoiceGameMgr.Update(frametime); }

	// Tests count players from 0, the voice server counts clients from 1.
	bool Hears(int listener, int talker) { return m_VoiceServer.GetClientListening(listener + 1, talker + 1); }

	// The "VoiceMask" bodies sent, by recipient, as "rules ban enabled".
	std::vector<std::string> VoiceMasks()
	{
		std::vector<std::string> masks;
		// Reading takes the messages off the queue, so a second call shows only what was sent
		// since the first.
		for (const ServerMessage_t &message : TakeMessages())
		{
			EXPECT_EQ(message.m_nTarget, UserMessages().LookupUserMessage("VoiceMask"));
			EXPECT_EQ(message.m_Data.size(), 9u);
			// A body of the wrong size is skipped after the failure is noted, because word() would
			// read past its end.
			if (message.m_Data.size() != 9u)
				continue;
			// Puts a 32-bit word together from four bytes, lowest first.
			auto word = [&message](int at) {
				return message.m_Data[at] | message.m_Data[at + 1] << 8 | message.m_Data[at + 2] << 16 |
					   message.m_Data[at + 3] << 24;
			};
			// "1: 6 4 1" reads: sent to client 1, the rules allow clients 2 and 3 (bits 1 and 2),
			// client 3 is banned (bit 2), and voice is on.
			masks.push_back(std::to_string(message.m_Recipients.at(0)) + ": " + std::to_string(word(0)) + " " +
							std::to_string(word(4)) + " " + std::to_string(message.m_Data[8]));
		}
		return masks;
	}

	CVoiceServer m_VoiceServer;
	CTestVoiceRule m_Rule;

private:
	static CHostConsole &Console()
	{
		// One console serves all tests, and the handlers are registered only once. They outlive
		// each fixture and so use the static s_pCommander and s_bHandled, not members of a test
		// object.
		static CHostConsole s_Console;
		static const bool s_bRegistered = [] {
			for (const char *pszName : {"vban", "VModEnable", "say"})
				s_Console.RegisterCommand(pszName, "", [](const CCommandArgs &args) {
					s_bHandled = g_VoiceGameMgr.ClientCommand(s_pCommander, args.Arg(0));
				});
			return true;
		}();
		(void)s_bRegistered;
		return s_Console;
	}
	static inline CBaseEntity *s_pCommander = nullptr;
	static inline bool s_bHandled = false;
};
} // namespace

TEST_F(VoiceGameMgrTest, NewClientsAreAskedForTheirState)
{
	Connect(2);
	// Connecting client 2 again asks it alone for its state, with an empty body. The next update
	// sends nothing, so the request isn't repeated.
	g_VoiceGameMgr.ClientConnected(m_Players[1]->edict());
	Update();
	std::deque<ServerMessage_t> messages = TakeMessages();
	ASSERT_EQ(messages.size(), 1u);
	EXPECT_EQ(messages.front().m_nTarget, UserMessages().LookupUserMessage("RequestState"));
	EXPECT_EQ(messages.front().m_Recipients, std::vector<int>{2});
	EXPECT_EQ(messages.front().m_nBits, 0);
	Update();
	EXPECT_TRUE(TakeMessages().empty());
}

TEST_F(VoiceGameMgrTest, AClientWithoutVoiceHearsNobody)
{
	Connect(2);
	// Both listeners may now hear everyone by the rule, yet with voice off the computed masks stay
	// 0, and unchanged masks aren't sent.
	m_Rule.m_Allowed = 0xFF;
	Update();
	EXPECT_TRUE(VoiceMasks().empty());
	EXPECT_FALSE(Hears(0, 1));

	EXPECT_TRUE(Command(0, "vban 2"));
	Update();
	// The ban is a bit mask: 2 is bit 1, client 2. The ban word alone has changed, and that is
	// enough for a message.
	EXPECT_EQ(VoiceMasks(), std::vector<std::string>{"1: 0 2 0"});
	EXPECT_FALSE(Hears(0, 1));
}

TEST_F(VoiceGameMgrTest, TheGamesRuleAndTheBanListDecide)
{
	Connect(3);
	// Client 1 may hear clients 2 and 3, client 2 only client 1.
	m_Rule.m_Allowed = 0x6 | 0x1 << 4;
	EXPECT_TRUE(Command(0, "VModEnable 1"));
	// The command's name is matched without regard to case, and any number but 0, here 7, turns
	// voice on and is sent as 1.
	EXPECT_TRUE(Command(1, "vmodenable 7"));
	Update();
	// Client 3 never turned its voice on, so its masks stay 0 and it gets no message.
	EXPECT_EQ(VoiceMasks(), (std::vector<std::string>{"1: 6 0 1", "2: 1 0 1"}));
	EXPECT_TRUE(Hears(0, 1));
	EXPECT_TRUE(Hears(0, 2));
	EXPECT_TRUE(Hears(1, 0));
	EXPECT_FALSE(Hears(1, 2));
	EXPECT_FALSE(Hears(2, 0));

	EXPECT_TRUE(Command(0, "VBAN 4"));
	Update();
	// The rules word still holds 6: a ban doesn't alter it but is applied on top when the voice
	// server is told who hears whom.
	EXPECT_EQ(VoiceMasks(), std::vector<std::string>{"1: 6 4 1"});
	EXPECT_TRUE(Hears(0, 1));
	EXPECT_FALSE(Hears(0, 2));

	EXPECT_TRUE(Command(0, "VModEnable 0"));
	Update();
	EXPECT_EQ(VoiceMasks(), std::vector<std::string>{"1: 0 4 0"});
	EXPECT_FALSE(Hears(0, 1));
}

TEST_F(VoiceGameMgrTest, AllTalkLetsEveryEnabledClientHearEveryoneNotBanned)
{
	Connect(3);
	ConVarNamed("sv_alltalk").SetValue(1);
	for (int i = 0; i < 3; ++i)
		Command(i, "VModEnable 1");
	Command(2, "vban 1");
	Update();
	// The rule itself allows nobody here, so the 7, all three clients with the listener among
	// them, comes from "sv_alltalk". The ban of client 1 by client 3 still holds.
	EXPECT_EQ(VoiceMasks(), (std::vector<std::string>{"1: 7 0 1", "2: 7 0 1", "3: 7 1 1"}));
	for (int listener = 0; listener < 3; ++listener)
	{
		for (int talker = 0; talker < 3; ++talker)
			EXPECT_EQ(Hears(listener, talker), !(listener == 2 && talker == 0)) << listener << " " << talker;
	}
}

TEST_F(VoiceGameMgrTest, MasksAreRecomputedOnlyEveryThreeTenthsOfASecond)
{
	Connect(1);
	m_Rule.m_Allowed = 0x1;
	Command(0, "VModEnable 1");
	// 0.2 falls short of the interval. The second call brings the sum to 0.4 and triggers the
	// update.
	Update(0.2);
	EXPECT_TRUE(TakeMessages().empty());
	EXPECT_FALSE(Hears(0, 0));
	Update(0.2);
	EXPECT_EQ(VoiceMasks(), std::vector<std::string>{"1: 1 0 1"});

	Command(0, "vban 1");
	// The 0.1 left over from 0.4 must not be carried on, or the second of these calls would
	// already reach 0.3.
	Update(0.1);
	Update(0.1);
	EXPECT_TRUE(TakeMessages().empty());
	Update(0.1);
	EXPECT_EQ(VoiceMasks(), std::vector<std::string>{"1: 1 1 1"});
}

TEST_F(VoiceGameMgrTest, CommandsItDoesNotKnowOrCannotPlace)
{
	Connect(2);
	ConVarNamed("voice_serverdebug").SetValue(1);
	{
		testsupport::CSpewCapture capture;
		// The first argument is ban word 0. The second would be word 1, which doesn't exist and is
		// reported, but the command still counts as handled.
		EXPECT_TRUE(Command(0, "vban 0 5"));
		EXPECT_EQ(capture.Text(), "CVoiceGameMgr::ClientCommand: vban (0x0) from 0\n"
								  "CVoiceGameMgr::ClientCommand: invalid index (2)\n");
	}

	// A known command without its argument is refused, just like an unknown one, and is left for
	// others to handle.
	EXPECT_FALSE(Command(0, "vban"));
	EXPECT_FALSE(Command(0, "VModEnable"));
	EXPECT_FALSE(Command(0, "say hello"));

	testsupport::CSpewCapture invalid;
	// A command from no valid client is reported and swallowed: it returns true but bans nobody.
	EXPECT_TRUE(Command(-1, "vban 1"));
	EXPECT_EQ(invalid.Text(), "CVoiceGameMgr::ClientCommand: cmd vban from invalid client (-1)\n");
	Update();
	EXPECT_TRUE(VoiceMasks().empty());
}
