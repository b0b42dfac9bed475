// The console service: the engine's own variables, lookup without regard to case,
// setting and describing variables, held values, dispatch of commands with their
// words, the cheat flag and the listing commands.
#include "support/testsupport.h"

#include "engine/services/cvarservice.h"
#include "ostrum0/dbg.h"
#include "ostrum1/convar/convar.h"
#include "qstdlib/strtools.h"

#include <gtest/gtest.h>
#include <cctype>
#include <deque>
#include <memory>
#include <random>

namespace
{
// A library command's callback has no parameters, so RecordWords reaches the console through this
// pointer. SetUp aims it at the fixture's own console before each test.
const CCvarService *g_pConsole = nullptr;
// The words of the latest RecordWords call. SetUp empties it, so a list that is still empty after
// a command line shows that the callback did not run.
std::vector<std::string> g_Words;

// A library command: it takes no arguments and reads the words from the console.
void RecordWords()
{
	g_Words.clear();
	// Word 0 is the command's own name, so "lib_words one" records {"lib_words", "one"}.
	for (int i = 0; i < g_pConsole->CommandArgs().ArgC(); ++i)
		g_Words.emplace_back(g_pConsole->CommandArgs().Arg(i));
}

class CvarServiceTest : public ::testing::Test
{
protected:
	void SetUp() override
	{
		g_pConsole = &m_Console;
		g_Words.clear();
		m_Console.RegisterConCommandBase(&m_LibraryCommand);
		m_Console.RegisterConCommandBase(&m_CheatCommand);
	}
	// The developer level lives outside the console object: a test that runs "developer 2" raises
	// it for the whole process, and without this reset it would carry over into later tests.
	void TearDown() override { SetDeveloperLevel(0); }

	// Runs one console line and returns what it printed. The capture covers just this call, so
	// output of earlier lines does not mix into a comparison.
	std::string Run(const std::string &line)
	{
		testsupport::CSpewCapture capture;
		m_Console.ExecuteCommand(line);
		return capture.Text();
	}

	CCvarService m_Console;
	// The server library flag makes a lookup prefer this entry over others of its name, and lets
	// UnlinkFlagged remove it.
	ConCommand m_LibraryCommand{"lib_words", RecordWords, "Records its words.", FCVAR_UNLISTED | FCVAR_SERVER_LIBRARY};
	// Shares RecordWords with the other command, so g_Words shows whether the cheat ran or was
	// refused.
	ConCommand m_CheatCommand{"lib_cheat", RecordWords, "A cheat.", FCVAR_UNLISTED | FCVAR_CHEAT};
};

TEST_F(CvarServiceTest, EngineVariablesAreFoundWithoutRegardToCase)
{
	for (const char *pszName : {"developer", "SV_CHEATS", "r_drawentities", "violence_hgibs", "host_timescale"})
	{
		ConVar *pVar = m_Console.FindVar(pszName);
		ASSERT_NE(pVar, nullptr) << pszName;
		// Compared without case because the variable keeps the spelling it was registered with:
		// asking for "SV_CHEATS" may return "sv_cheats".
		EXPECT_EQ(Q_stricmp(pVar->GetName(), pszName), 0);
	}
	// "echo" is a command: FindVar passes over it, while FindEntry below finds both kinds.
	// HasCommand in turn denies variables.
	EXPECT_EQ(m_Console.FindVar("echo"), nullptr);
	EXPECT_EQ(m_Console.FindVar("no_such_variable"), nullptr);
	EXPECT_NE(m_Console.FindEntry("ECHO"), nullptr);
	EXPECT_TRUE(m_Console.HasCommand("Lib_Words"));
	EXPECT_FALSE(m_Console.HasCommand("developer"));
}

TEST_F(CvarServiceTest, NameAndValueSetsNameAloneDescribes)
{
	EXPECT_EQ(Run("developer 2"), "");
	EXPECT_EQ(m_Console.FindVar("developer")->GetInt(), 2);
	// Setting the variable must also reach the global message level, not just the stored value.
	EXPECT_EQ(GetDeveloperLevel(), 2);
	EXPECT_EQ(Run("developer"), "\"developer\" = \"2\" (default \"0\")\n"
								" - Developer message level: 1 shows developer messages, 2 also the detailed ones.\n");

	struct Case
	{
		const char *m_pszLine;
		const char *m_pszValue;
	};
	// Quotes around a value are dropped, and several loose words are joined into one value with
	// spaces between them.
	for (const Case &c : {Case{"snd_soundmixer Big_Mix", "Big_Mix"}, Case{"snd_soundmixer \"two words\"", "two words"},
						  Case{"snd_soundmixer three loose words", "three loose words"}})
	{
		Run(c.m_pszLine);
		EXPECT_STREQ(m_Console.FindVar("snd_soundmixer")->GetString(), c.m_pszValue) << c.m_pszLine;
	}
}

TEST_F(CvarServiceTest, EveryVariableOfTheNameTakesTheValue)
{
	ConVar serverCopy("mp_teamplay", "0", FCVAR_UNLISTED | FCVAR_SHARED_VALUE);
	ConVar clientCopy("mp_teamplay", "0", FCVAR_UNLISTED | FCVAR_SHARED_VALUE);
	m_Console.RegisterConCommandBase(&serverCopy);
	m_Console.RegisterConCommandBase(&clientCopy);
	Run("MP_TEAMPLAY 1");
	EXPECT_EQ(serverCopy.GetInt(), 1);
	EXPECT_EQ(clientCopy.GetInt(), 1);
	// Removal goes by flag and must take both copies: if one stayed linked, the FindVar below
	// would still find it.
	m_Console.UnlinkFlagged(FCVAR_SHARED_VALUE);
	EXPECT_EQ(m_Console.FindVar("mp_teamplay"), nullptr);
	EXPECT_NE(m_Console.FindVar("sv_cheats"), nullptr);
}

TEST_F(CvarServiceTest, UnknownNameHoldsOneValueAndOtherwiseIsOneLine)
{
	EXPECT_EQ(Run("sv_later 5"), "Unknown command \"sv_later\": \"5\" is kept for a variable of that name\n");
	EXPECT_STREQ(m_Console.GetHeldValue("SV_LATER"), "5");
	// A later value replaces the held one, so just the last survives.
	EXPECT_EQ(Run("sv_later 6"), "Unknown command \"sv_later\": \"6\" is kept for a variable of that name\n");
	EXPECT_STREQ(m_Console.GetHeldValue("sv_later"), "6");

	EXPECT_EQ(Run("no_such_command"), "Unknown command \"no_such_command\"\n");
	// Just a name with exactly one word after it is kept as a possible variable setting. With no
	// word, or with two, the line counts as an unknown command and nothing is held.
	EXPECT_EQ(Run("no_such_command 1 2"), "Unknown command \"no_such_command\"\n");
	EXPECT_EQ(m_Console.GetHeldValue("no_such_command"), nullptr);
}

TEST_F(CvarServiceTest, CommandsReadTheirWordsWhileTheyRun)
{
	Run("lib_words one \"two three\" 4");
	EXPECT_EQ(g_Words, (std::vector<std::string>{"lib_words", "one", "two three", "4"}));
	// The words are there only while a command runs; afterwards the console has none.
	EXPECT_EQ(m_Console.CommandArgs().ArgC(), 0);

	// A command that runs another command line sees its own words again afterwards.
	std::vector<std::string> outerAfter;
	m_Console.RegisterCommand("outer", "Runs a nested command.", [this, &outerAfter](const CCommandArgs &args) {
		m_Console.ExecuteCommand("lib_words inner");
		outerAfter.emplace_back(args.Arg(1));
		// While the nested line ran, the console's current words were "lib_words inner". Reading
		// "first" here shows that the outer words were put back, and the line before it that args
		// was not overwritten either.
		outerAfter.emplace_back(m_Console.CommandArgs().Arg(1));
	});
	Run("outer first");
	EXPECT_EQ(g_Words, (std::vector<std::string>{"lib_words", "inner"}));
	EXPECT_EQ(outerAfter, (std::vector<std::string>{"first", "first"}));
}

TEST_F(CvarServiceTest, CheatsAreRefusedWhileSvCheatsIsZero)
{
	ConVar cheatVar("lib_cheat_var", "1", FCVAR_UNLISTED | FCVAR_CHEAT);
	m_Console.RegisterConCommandBase(&cheatVar);

	EXPECT_EQ(Run("lib_cheat now"), "Can't use cheat \"lib_cheat\" while sv_cheats is 0\n");
	EXPECT_EQ(Run("lib_cheat_var 5"), "Can't use cheat \"lib_cheat_var\" while sv_cheats is 0\n");
	EXPECT_TRUE(g_Words.empty());
	EXPECT_EQ(cheatVar.GetInt(), 1);
	// Naming a cheat variable alone is still allowed, since it changes nothing. The variable was
	// made without a help text, so no second line follows.
	EXPECT_EQ(Run("lib_cheat_var"), "\"lib_cheat_var\" = \"1\" (default \"1\") cheat\n");

	Run("sv_cheats 1");
	EXPECT_EQ(Run("lib_cheat now"), "");
	EXPECT_EQ(g_Words, (std::vector<std::string>{"lib_cheat", "now"}));
	Run("lib_cheat_var 5");
	EXPECT_EQ(cheatVar.GetInt(), 5);
}

TEST_F(CvarServiceTest, HostCommandOfTheSameNameIsReplaced)
{
	int calls = 0;
	m_Console.RegisterCommand("twice", "first", [&calls](const CCommandArgs &) { calls += 1; });
	m_Console.RegisterCommand("TWICE", "second", [&calls](const CCommandArgs &) { calls += 10; });
	Run("twice");
	// The different steps tell the outcomes apart: 10 means the second handler alone ran, 1 the
	// first alone, 11 both.
	EXPECT_EQ(calls, 10);
	int entries = 0;
	// Walks the list because a lookup returns a single entry and would hide a leftover duplicate.
	for (ConCommandBase *pEntry = m_Console.GetCommands(); pEntry; pEntry = pEntry->GetNextEntry())
		entries += Q_stricmp(pEntry->GetName(), "twice") == 0 ? 1 : 0;
	EXPECT_EQ(entries, 1);
}

TEST_F(CvarServiceTest, FindListsEntriesWhoseNameOrHelpHoldsTheText)
{
	// "echo" matches through its help text alone, which shows that the search is not limited to
	// names and ignores case.
	std::string found = Run("find WORDS");
	EXPECT_EQ(found, "\"echo\" (command)\n - Print the words after the command.\n"
					 "\"lib_words\" (command)\n - Records its words.\n");
	found = Run("find blood");
	EXPECT_NE(found.find("\"violence_ablood\" = \"1\""), std::string::npos) << found;
	EXPECT_NE(found.find("\"violence_hblood\" = \"1\""), std::string::npos) << found;
	EXPECT_LT(found.find("violence_ablood"), found.find("violence_hblood"));
	EXPECT_EQ(Run("find zzz_nothing"), "No console entry matches \"zzz_nothing\"\n");
}

TEST_F(CvarServiceTest, ListsCountTheirEntries)
{
	std::string variables = Run("cvarlist");
	EXPECT_NE(variables.find("sv_cheats                        : 0            : "), std::string::npos) << variables;
	EXPECT_NE(variables.find("echo                             : cmd          : "), std::string::npos) << variables;
	// Counted from the list rather than written as a number, so that adding an engine variable
	// does not break the test.
	int entries = 0;
	for (ConCommandBase *pEntry = m_Console.GetCommands(); pEntry; pEntry = pEntry->GetNextEntry())
		++entries;
	EXPECT_NE(variables.find(std::to_string(entries) + " console entries\n"), std::string::npos) << variables;

	std::string commands = Run("cmdlist");
	EXPECT_EQ(commands.find("sv_cheats"), std::string::npos);
	EXPECT_NE(commands.find("lib_words"), std::string::npos);
}

// The entry a lookup must find, by walking the whole list: the server
// library's entry of the name, else the first (newest) one.
ConCommandBase *FindByWalkingTheList(const CCvarService &console, const char *pszName)
{
	ConCommandBase *pFound = nullptr;
	for (ConCommandBase *pEntry = console.GetCommands(); pEntry; pEntry = pEntry->GetNextEntry())
	{
		if (Q_stricmp(pEntry->GetName(), pszName) != 0)
			continue;
		// Ends the walk even if another entry was met first: with a newer client entry ahead of an
		// older server one, the server's is the answer.
		if (pEntry->IsFlagSet(FCVAR_SERVER_LIBRARY))
			return pEntry;
		if (!pFound)
			pFound = pEntry;
	}
	return pFound;
}

// The name with each letter's case drawn at random.
std::string RandomCase(const std::string &name, std::mt19937 &random)
{
	std::string varied = name;
	// Draws once per character, digits and underscores included, though case changes leave those
	// as they are. The cast to unsigned char is needed because toupper and tolower are undefined
	// for negative values.
	for (char &c : varied)
		c = (random() & 1) ? static_cast<char>(toupper(static_cast<unsigned char>(c)))
						   : static_cast<char>(tolower(static_cast<unsigned char>(c)));
	return varied;
}

// Checks FindEntry against the plain walk after each of 600 random changes: on average one step in
// eight unlinks a library's entries, one registers a host command and six add a variable.
TEST_F(CvarServiceTest, LookupsAgreeWithAWalkOfTheListThroughRegistrationsAndRemovals)
{
	// The names overlap on purpose with an engine variable and the fixture's command, and one is
	// the beginning of another. "no_such_entry" is drawn like the rest, so it too can become
	// registered.
	const std::vector<std::string> names = {"cl_predict", "CL_PREDICT2", "sv_gravity", "developer", "twice", "a",
											"lib_words", "r_decals", "no_such_entry"};
	// Library flags the entries carry, so that removal by flag takes some of them.
	const int kinds[] = {FCVAR_UNLISTED, FCVAR_UNLISTED | FCVAR_SERVER_LIBRARY, FCVAR_UNLISTED | FCVAR_CLIENT_LIBRARY};
	// The fixed seed repeats the same sequence on each run, so a failure's step number can be
	// reproduced.
	std::mt19937 random(20261214);
	// A variable keeps a pointer to its name: the names live as long as the test.
	std::deque<std::string> entryNames;
	// Held by pointer so that the variables stay at their addresses when the vector grows. The
	// deque above does the same for the names, as push_back does not move its elements.
	std::vector<std::unique_ptr<ConVar>> entries;
	for (int step = 0; step < 600; ++step)
	{
		const std::string &name = names[random() % names.size()];
		switch (random() % 8)
		{
		case 0:
			m_Console.UnlinkFlagged(random() % 2 ? FCVAR_CLIENT_LIBRARY : FCVAR_SERVER_LIBRARY);
			break;
		case 1:
			m_Console.RegisterCommand(RandomCase(name, random), "host command", [](const CCommandArgs &) {});
			break;
		default:
			entryNames.push_back(RandomCase(name, random));
			entries.push_back(std::make_unique<ConVar>(entryNames.back().c_str(), "0", kinds[random() % 3]));
			m_Console.RegisterConCommandBase(entries.back().get());
			break;
		}
		for (const std::string &looked : names)
		{
			const std::string asked = RandomCase(looked, random);
			// Compares addresses, so finding a different entry of the same name fails too. Both
			// sides are null when nothing of the name is linked.
			ASSERT_EQ(m_Console.FindEntry(asked.c_str()), FindByWalkingTheList(m_Console, asked.c_str()))
				<< asked << " at step " << step;
		}
	}
}
} // namespace
