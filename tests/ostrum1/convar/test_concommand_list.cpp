// The library's list of console entries: construction order, lookup, unlinking,
// reverting, registration through an installed accessor, and commands.
#include "ostrum1/convar/convar.h"

#include <gtest/gtest.h>
#include <memory>
#include <string>
#include <vector>

namespace
{
// Marks the entries a test made, so the list can be cleared of them afterwards.
constexpr int TEST_ENTRY = 0x40000000;

// Records what it registers; like the game libraries' accessors it may clear the
// entry's next link, since the engine relinks registered entries.
class CRecordingAccessor final : public IConCommandBaseAccessor
{
public:
	explicit CRecordingAccessor(bool bClearsLink = false) : m_bClearsLink(bClearsLink) {}

	bool RegisterConCommandBase(ConCommandBase *pEntry) override
	{
		if (m_bClearsLink)
			pEntry->SetNextEntry(nullptr);
		m_Names.emplace_back(pEntry->GetName());
		// The answer is false on purpose: the tests show that an entry counts as registered
		// whatever is returned here.
		return false;
	}

	std::vector<std::string> m_Names;

private:
	bool m_bClearsLink;
};

class ConCommandListTest : public ::testing::Test
{
protected:
	// The accessor is a local of the test body and is already gone, so it is uninstalled first.
	// The entries must then leave the global list before the fixture destroys m_Entries, or the
	// list would keep pointers to freed objects.
	void TearDown() override
	{
		InstallConVarAccessor(nullptr);
		ConCommandBase::UnlinkFlagged(TEST_ENTRY);
	}

	ConVar &AddVar(const char *pszName, const char *pszDefault, int flags = FCVAR_NONE)
	{
		auto pVar = std::make_unique<ConVar>(pszName, pszDefault, flags | TEST_ENTRY);
		// The reference stays good when m_Entries reallocates, since only the owning pointer moves
		// and not the entry.
		ConVar &var = *pVar;
		m_Entries.push_back(std::move(pVar));
		return var;
	}
	ConCommand &AddCommand(const char *pszName, FnCommandCallback callback = nullptr, int flags = FCVAR_NONE,
						   FnCommandCompletionCallback completion = nullptr)
	{
		auto pCommand = std::make_unique<ConCommand>(pszName, callback, "help", flags | TEST_ENTRY, completion);
		ConCommand &command = *pCommand;
		m_Entries.push_back(std::move(pCommand));
		return command;
	}

	// The names of this test's entries from the list head on.
	static std::vector<std::string> ListedNames()
	{
		std::vector<std::string> names;
		for (ConCommandBase *pEntry = ConCommandBase::GetCommands(); pEntry; pEntry = pEntry->GetNextEntry())
		{
			// The list is global to the program and may hold entries that no test made.
			if (pEntry->IsFlagSet(TEST_ENTRY))
				names.emplace_back(pEntry->GetName());
		}
		return names;
	}

	// Owns the entries in the order of creation, unlisted ones included, so a test can reach by
	// position an entry that the list does not show.
	std::vector<std::unique_ptr<ConCommandBase>> m_Entries;
};

TEST_F(ConCommandListTest, EntriesListLastConstructedFirstAndUnlistedNever)
{
	AddVar("first", "1");
	AddVar("hidden", "1", FCVAR_UNLISTED);
	AddCommand("second");
	EXPECT_EQ(ListedNames(), (std::vector<std::string>{"second", "first"}));
	EXPECT_EQ(m_Entries[1]->GetNextEntry(), nullptr);
}

TEST_F(ConCommandListTest, FindCommandIgnoresCaseAndTakesTheFirstFromTheHead)
{
	AddVar("sv_cheats", "0");
	ConVar &newer = AddVar("SV_Cheats", "1");
	// The two names differ only in case, so both match; the newer entry is nearer the head and
	// wins.
	EXPECT_EQ(ConCommandBase::FindCommand("SV_CHEATS"), &newer);
	EXPECT_EQ(ConCommandBase::FindCommand("no_such_entry"), nullptr);
}

TEST_F(ConCommandListTest, UnlinkFlaggedKeepsTheOthersInReverseOrder)
{
	AddVar("a", "0");
	ConVar &b = AddVar("b", "0", FCVAR_CHEAT);
	AddCommand("c");
	ConCommand &d = AddCommand("d", nullptr, FCVAR_CHEAT | FCVAR_SAVED);
	// The list runs d, c, b, a before the call. b and d go, d although it has another flag as
	// well, and relinking c and then a at the head leaves a, c.
	ConCommandBase::UnlinkFlagged(FCVAR_CHEAT);
	EXPECT_EQ(ListedNames(), (std::vector<std::string>{"a", "c"}));
	EXPECT_EQ(b.GetNextEntry(), nullptr);
	EXPECT_EQ(d.GetNextEntry(), nullptr);
}

TEST_F(ConCommandListTest, RevertAllAndRevertFlaggedVars)
{
	ConVar &saved = AddVar("saved", "1", FCVAR_SAVED);
	ConVar &other = AddVar("other", "1");
	ConVar &sameText = AddVar("same_text", "abc", FCVAR_SAVED);
	ConVar &number = AddVar("number", "0", FCVAR_SAVED | FCVAR_NEVER_AS_STRING);
	// A command has no value to revert, so both calls must pass over it in the list.
	AddCommand("command");
	saved.SetValueString("2");
	other.SetValueString("2");
	sameText.SetValueString("ABC");
	number.SetValueString("5");

	ConCommandBase::RevertFlaggedVars(FCVAR_SAVED);
	EXPECT_STREQ(saved.GetString(), "1");
	EXPECT_STREQ(other.GetString(), "2");
	// The value is compared with the default regardless of case, so "ABC" counts as unchanged and
	// is kept here. RevertAll below restores "abc".
	EXPECT_STREQ(sameText.GetString(), "ABC");
	// This variable keeps no text that could be compared, but its number must still return to the
	// default.
	EXPECT_EQ(number.GetInt(), 0);

	ConCommandBase::RevertAll();
	EXPECT_STREQ(other.GetString(), "1");
	EXPECT_STREQ(sameText.GetString(), "abc");
}

TEST_F(ConCommandListTest, InstallationRegistersEveryListedEntryOnce)
{
	ConVar &a = AddVar("a", "0");
	AddVar("hidden", "0", FCVAR_UNLISTED);
	AddCommand("b");
	AddVar("c", "0");

	// This accessor clears each entry's next link while it is being registered, so the
	// installation has to read the link beforehand or it would stop after "c".
	CRecordingAccessor accessor(true);
	InstallConVarAccessor(&accessor);
	// Registration follows the list from its head, so the newest entry comes first and the
	// unlisted one is left out.
	EXPECT_EQ(accessor.m_Names, (std::vector<std::string>{"c", "b", "a"}));
	EXPECT_TRUE(a.IsRegistered());
	EXPECT_FALSE(m_Entries[1]->IsRegistered());

	// Registered whatever the accessor answered, so a second installation adds nothing.
	InstallConVarAccessor(&accessor);
	EXPECT_EQ(accessor.m_Names.size(), 3u);
}

TEST_F(ConCommandListTest, EntryMadeAfterInstallationRegistersAtOnce)
{
	CRecordingAccessor accessor;
	InstallConVarAccessor(&accessor);
	// With an accessor installed, construction itself registers the entry; no further installation
	// is needed.
	ConVar &late = AddVar("traceline_spin", "0");
	AddVar("late_hidden", "0", FCVAR_UNLISTED);
	EXPECT_EQ(accessor.m_Names, std::vector<std::string>{"traceline_spin"});
	EXPECT_TRUE(late.IsRegistered());
}

// The command callback takes no arguments, so it can report only through a global. The test resets
// it before use.
int g_nDispatched = 0;

void CountDispatch()
{
	++g_nDispatched;
}

// Fills the first two rows and returns how many are valid. snprintf cuts an overlong name to the
// row length, terminator included.
int SuggestTwo(const char *pszPartial, char commands[COMMAND_COMPLETION_MAXITEMS][COMMAND_COMPLETION_ITEM_LENGTH])
{
	snprintf(commands[0], COMMAND_COMPLETION_ITEM_LENGTH, "%s_one", pszPartial);
	snprintf(commands[1], COMMAND_COMPLETION_ITEM_LENGTH, "%s_two", pszPartial);
	return 2;
}

TEST_F(ConCommandListTest, CommandsDispatchAndComplete)
{
	char suggestions[COMMAND_COMPLETION_MAXITEMS][COMMAND_COMPLETION_ITEM_LENGTH];
	ConCommand &plain = AddCommand("plain");
	EXPECT_TRUE(plain.IsCommand());
	EXPECT_FALSE(plain.CanAutoComplete());
	// Without a completion callback the answer is 0 and the rows, which are uninitialised, must
	// not be read.
	EXPECT_EQ(plain.AutoCompleteSuggest("pl", suggestions), 0);
	// The command has no callback, so Dispatch must do nothing instead of calling through a null
	// pointer.
	plain.Dispatch();

	g_nDispatched = 0;
	ConCommand &complete = AddCommand("ent_fire", CountDispatch, FCVAR_CHEAT, SuggestTwo);
	complete.Dispatch();
	EXPECT_EQ(g_nDispatched, 1);
	EXPECT_TRUE(complete.CanAutoComplete());
	EXPECT_EQ(complete.AutoCompleteSuggest("ent", suggestions), 2);
	EXPECT_STREQ(suggestions[1], "ent_two");
	EXPECT_TRUE(complete.IsFlagSet(FCVAR_CHEAT));
	EXPECT_STREQ(complete.GetHelpText(), "help");
}
} // namespace
