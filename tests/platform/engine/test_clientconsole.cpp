// One console for two libraries: a value set for a name both define goes to
// the server's entry, the client's copy of a shared value follows the
// server's, the client's settings become its slot's values on the server,
// and commands the client runs, or lines the console runs, that the console
// does not know reach the server as the client's.
#include "support/nullserverclients.h"
#include "support/testsupport.h"

#include "engine/console/hostconsole.h"
#include "engine/host/clientconsolelink.h"
#include "engine/services/engineclient.h"
#include "engine/services/engineserver.h"
#include "ostrum1/convar/convar.h"

#include <gtest/gtest.h>
#include <memory>
#include <string>
#include <vector>

namespace
{
// The server's client interface as far as the link uses it: what it was told.
class RecordingServerClients final : public CNullServerGameClients
{
public:
	void ClientCommand(entityslot_t *pEntity) override
	{
		// Only the entity is passed in, so the arguments are read from the engine while the call
		// runs. They leave out the command's name: "say hello there" is recorded as "command 1
		// hello there".
		m_Calls.push_back("command " + std::to_string(EngineServer().IndexOfEdict(pEntity)) + " " +
						  EngineServer().CommandArgs());
	}
	// This index counts from 0, unlike the entity index in the other records: the client in slot 1
	// is recorded as "client 0".
	void SetCommandClient(int index) override { m_Calls.push_back("client " + std::to_string(index)); }
	void ClientSettingsChanged(entityslot_t *pEdict) override
	{
		// The value is read back from the slot during the call, so the record shows that the new
		// setting was stored before the server was told.
		const int index = EngineServer().IndexOfEdict(pEdict);
		m_Calls.push_back("settings " + std::to_string(index) + " " +
						  EngineServer().GetClientConVarValue(index, "cl_updaterate"));
	}

	// All three hooks write to this one list, so comparing it also checks their order.
	std::vector<std::string> m_Calls;
};

// EngineServer() outlives each test, so what SetUp attaches to it TearDown has to take off again.
// The tests use slot 1 as a literal number, which is why SetUp insists that Connect returns 1.
class ClientConsoleTest : public ::testing::Test
{
protected:
	void SetUp() override
	{
		EngineServer().SetConsole(&m_Console);
		EngineServer().SetMaxClients(1);
		ASSERT_EQ(EngineServer().Clients().Connect("Player", false), 1);
		m_Link.SetConsole(&m_Console.Service());
		m_Link.SetServer(&m_Server);
	}
	void TearDown() override
	{
		EngineServer().Clients().Disconnect(1);
		EngineServer().SetConsole(nullptr);
		// The console holds plain pointers to the variables that m_Variables owns, so they are
		// unlinked before the fixture destroys them. This finds them by library flag: a variable
		// defined with neither flag would stay linked.
		m_Console.Service().UnlinkFlagged(FCVAR_SERVER_LIBRARY | FCVAR_CLIENT_LIBRARY);
	}
	ConVar &Define(const char *pszName, const char *pszDefault, int flags)
	{
		// Each variable has its own allocation, so the returned reference stays good when the
		// vector grows. The same name may be defined twice, once for each library.
		m_Variables.push_back(std::make_unique<ConVar>(pszName, pszDefault, flags));
		m_Console.Service().RegisterConCommandBase(m_Variables.back().get());
		return *m_Variables.back();
	}

	CHostConsole m_Console;
	RecordingServerClients m_Server;
	CClientConsoleLink m_Link;
	std::vector<std::unique_ptr<ConVar>> m_Variables;
};

TEST_F(ClientConsoleTest, SharedValuesFollowTheServer)
{
	ConVar &server = Define("sv_gravity", "600", FCVAR_SERVER_LIBRARY | FCVAR_SHARED_VALUE);
	ConVar &client = Define("sv_gravity", "800", FCVAR_CLIENT_LIBRARY | FCVAR_SHARED_VALUE);
	ConVar &clientOnly = Define("sv_friction", "4", FCVAR_CLIENT_LIBRARY | FCVAR_SHARED_VALUE);
	m_Link.CollectEntries();

	// The result counts the client values that were changed. Only sv_gravity has a server entry to
	// follow, from 800 to 600; sv_friction has none and is not counted.
	EXPECT_EQ(m_Link.ReplicateSharedValues(), 1) << "at connect";
	EXPECT_STREQ(client.GetString(), "600");
	const struct
	{
		const char *m_pszLine;
		const char *m_pszServer;
		// The second step sets a name the server lacks, and both gravity values must stay at 400.
		const char *m_pszClient;
	} steps[] = {{"sv_gravity 400", "400", "400"}, {"sv_friction 5", "400", "400"}};
	for (const auto &step : steps)
	{
		m_Console.ExecuteCommand(step.m_pszLine);
		m_Link.ReplicateSharedValues();
		EXPECT_STREQ(server.GetString(), step.m_pszServer) << step.m_pszLine;
		EXPECT_STREQ(client.GetString(), step.m_pszClient) << step.m_pszLine;
	}
	EXPECT_STREQ(clientOnly.GetString(), "5") << "a name only the client defines is the client's";
	// Set on the variable itself, not through a console line, so replication has to notice the
	// change by comparing or tracking values.
	server.SetValue("300");
	EXPECT_EQ(m_Link.ReplicateSharedValues(), 1) << "a change the server makes itself";
	EXPECT_STREQ(client.GetString(), "300");
	EXPECT_EQ(m_Link.ReplicateSharedValues(), 0);
}

// Neither entry is flagged as shared and the link is not run, so the client's copy keeps its 0.
TEST_F(ClientConsoleTest, ANameBothDefineTakesTheValueOnTheServer)
{
	ConVar &server = Define("mp_teamplay", "0", FCVAR_SERVER_LIBRARY);
	ConVar &client = Define("mp_teamplay", "0", FCVAR_CLIENT_LIBRARY);
	m_Console.ExecuteCommand("mp_teamplay 1");
	EXPECT_STREQ(server.GetString(), "1");
	EXPECT_STREQ(client.GetString(), "0");
}

TEST_F(ClientConsoleTest, ClientSettingsBecomeTheSlotsValues)
{
	ConVar &rate = Define("cl_updaterate", "20", FCVAR_CLIENT_LIBRARY | FCVAR_CLIENT_SETTING);
	Define("cl_interp", "0.1", FCVAR_CLIENT_LIBRARY | FCVAR_CLIENT_SETTING);
	Define("cl_notasetting", "1", FCVAR_CLIENT_LIBRARY);
	m_Link.CollectEntries();

	// Two settings are new here, yet the server is told once: the list checked below holds a
	// single "settings 1 20" for this call.
	EXPECT_TRUE(m_Link.SendSettings(1)) << "everything counts as new at connect";
	EXPECT_STREQ(EngineServer().GetClientConVarValue(1, "cl_interp"), "0.1");
	// A variable without FCVAR_CLIENT_SETTING is not sent, and the slot gives an empty string for
	// it.
	EXPECT_STREQ(EngineServer().GetClientConVarValue(1, "cl_notasetting"), "");
	EXPECT_FALSE(m_Link.SendSettings(1)) << "nothing changed";
	rate.SetValue("60");
	EXPECT_TRUE(m_Link.SendSettings(1));
	EXPECT_EQ(m_Server.m_Calls, (std::vector<std::string>{"settings 1 20", "settings 1 60"}));
	// Makes the link treat every setting as unsent, so the next call sends although no value has
	// changed since the last one.
	m_Link.Connected();
	EXPECT_TRUE(m_Link.SendSettings(1)) << "a new connection hears every setting";
}

TEST_F(ClientConsoleTest, UnknownClientCommandsGoToTheServer)
{
	CEngineClient engine;
	engine.SetConsole(&m_Console.Service());
	// The forwarder gets only what the console does not know. "say" reaches the server through it,
	// "cl_known 2" is handled by the client's own variable, and an empty command does nothing.
	engine.SetCommandForwarder([this](const CCommandArgs &args) { m_Link.ForwardCommand(args, 1); });
	ConVar &known = Define("cl_known", "0", FCVAR_CLIENT_LIBRARY);
	engine.ClientCmd("say hello there");
	engine.ClientCmd("cl_known 2");
	engine.ClientCmd("");
	EXPECT_EQ(m_Server.m_Calls, (std::vector<std::string>{"client 0", "command 1 hello there"}));
	EXPECT_STREQ(known.GetString(), "2");

	// With slot 1 empty there is no client to speak for, so the command is reported as unknown and
	// the record stays at two calls.
	EngineServer().Clients().Disconnect(1);
	testsupport::CSpewCapture spew;
	engine.ClientCmd("say nobody");
	EXPECT_NE(spew.Text().find("Unknown command \"say\""), std::string::npos);
	EXPECT_EQ(m_Server.m_Calls.size(), 2u);
	// Fills the slot again, since TearDown disconnects client 1.
	ASSERT_EQ(EngineServer().Clients().Connect("Player", false), 1);
}

// ServerCmd does not try the console first: "cl_known 2" is recorded as "command 1 2" and the
// client's variable stays at 0. The line end is not part of the arguments, and empty or null text
// sends nothing. Both values of the second argument forward the command here.
TEST_F(ClientConsoleTest, ServerCommandsGoToTheServerEvenUnderANameTheClientKnows)
{
	CEngineClient engine;
	engine.SetConsole(&m_Console.Service());
	engine.SetCommandForwarder([this](const CCommandArgs &args) { m_Link.ForwardCommand(args, 1); });
	ConVar &known = Define("cl_known", "0", FCVAR_CLIENT_LIBRARY);
	engine.ServerCmd("say hello\n", true);
	engine.ServerCmd("cl_known 2", false);
	engine.ServerCmd("", true);
	engine.ServerCmd(nullptr, true);
	EXPECT_EQ(m_Server.m_Calls, (std::vector<std::string>{"client 0", "command 1 hello", "client 0", "command 1 2"}));
	EXPECT_STREQ(known.GetString(), "0");
}

TEST_F(ClientConsoleTest, ConsoleLinesNothingKnowsGoToTheServerWhileTheClientIsConnected)
{
	// ForwardUnknownLine's result goes back to the console. While the client is connected the line
	// is taken; otherwise the console falls back to its own handling, as the second half checks.
	m_Console.Service().SetUnknownCommandHandler([this](const CCommandArgs &args) { return m_Link.ForwardUnknownLine(args, 1); });
	m_Console.AddText("spec_mode 3\necho typed");
	m_Console.Execute();
	// "echo" is known to the console, so only the first of the two lines is forwarded.
	EXPECT_EQ(m_Server.m_Calls, (std::vector<std::string>{"client 0", "command 1 3"}));

	// Not connected: the value is kept for a variable of that name, as before any level.
	EngineServer().Clients().Disconnect(1);
	testsupport::CSpewCapture spew;
	m_Console.ExecuteCommand("sv_later 5");
	EXPECT_NE(spew.Text().find("\"5\" is kept for a variable of that name"), std::string::npos) << spew.Text();
	EXPECT_EQ(m_Server.m_Calls.size(), 2u);
	// The handler captures this fixture, so it is removed before the fixture goes away.
	m_Console.Service().SetUnknownCommandHandler(nullptr);
	ASSERT_EQ(EngineServer().Clients().Connect("Player", false), 1);
}
} // namespace
