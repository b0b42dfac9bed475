// The level-editor link: the command lines its builders send, the refusal of
// arguments that would end their field, and the failure without an editor.
#include "support/testsupport.h"

#include "dlls/gameinterface/editorlink/editorlink.h"

#include <functional>
#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace
{
// An editor that records each command and answers as told.
class CRecordingTransport final : public IEditorTransport
{
public:
	// Stands for whether an editor is running. While this is true, a failure in a fixture test
	// can't be the no-editor answer, Editor_BadWindow.
	bool FindEditor() override { return m_bRunning; }
	// Records the command before answering, so a refused command still appears in m_Commands. An
	// empty list therefore proves that the link stopped the command before it reached the
	// transport.
	bool SendCommand(const char *pszCommand) override
	{
		m_Commands.push_back(pszCommand);
		return m_bAccepts;
	}

	bool m_bRunning = true;
	bool m_bAccepts = true;
	std::vector<std::string> m_Commands;
};

// Puts the recording editor behind the link for one test. GoogleTest builds a new fixture for each
// test, so the flags and the recorded list start fresh.
class EditorLinkTest : public ::testing::Test
{
protected:
	void SetUp() override { Editor_SetTransport(&m_Editor); }
	// The link must let go of m_Editor before the fixture is destroyed. Otherwise the pointer
	// would dangle, and the EditorLinkDefaultTest cases, which set no transport, could reach it.
	void TearDown() override { Editor_SetTransport(nullptr); }

	CRecordingTransport m_Editor;
};

// One builder call with fixed arguments and the exact line it must send. The bool passed to m_Send
// becomes the builder's last argument, which says whether a failure is reported.
struct BuilderCase
{
	const char *m_pszName;
	std::function<EditorSendResult_t(bool)> m_Send;
	const char *m_pszText;
};

// Shared by the test with a recording editor and the one without any, so a builder added here is
// checked for both its text and its silent failure. Two number styles are expected: the create and
// delete commands print up to six significant digits (100000 stays whole, 1234567 becomes
// 1.23457e+06), while the key value and rotate commands print six decimals.
const std::vector<BuilderCase> &Builders()
{
	static const std::vector<BuilderCase> s_Cases = {
		{"BeginSession", [](bool b) { return Editor_BeginSession("vant_a01", 7, b); }, "session_begin vant_a01 7"},
		{"CheckMapVersion", [](bool b) { return Editor_CheckMapVersion("vant_a01", -2, b); },
		 "map_check_version vant_a01 -2"},
		{"CreateEntity", [](bool b) { return Editor_CreateEntity("info_node", 1.5f, -2.0f, 100000.0f, b); },
		 "entity_create info_node 1.5 -2 100000"},
		{"CreateNode", [](bool b) { return Editor_CreateNode("info_node", 12, 0.25f, 0.0f, 1234567.0f, b); },
		 "node_create info_node 12 0.25 0 1.23457e+06"},
		{"CreateNodeLink", [](bool b) { return Editor_CreateNodeLink(3, 4, b); }, "nodelink_create 3 4"},
		{"DeleteEntity", [](bool b) { return Editor_DeleteEntity("prop_can", 0.1f, 2.0f, 3.0f, b); },
		 "entity_delete prop_can 0.1 2 3"},
		{"SetKeyValue",
		 [](bool b) { return Editor_SetKeyValue("light", 1.0f, 2.5f, -3.0f, "_light", "255 200 100", b); },
		 "entity_set_keyvalue light 1.000000 2.500000 -3.000000 \"_light\" \"255 200 100\""},
		{"RotateEntity",
		 [](bool b) { return Editor_RotateEntity("prop_can", 1.0f, 2.0f, 3.0f, 0.0f, 90.0f, -45.5f, b); },
		 "entity_rotate_incremental prop_can 1.000000 2.000000 3.000000 0.000000 90.000000 -45.500000"},
		{"DeleteNode", [](bool b) { return Editor_DeleteNode(9, b); }, "node_delete 9"},
		{"DeleteNodeLink", [](bool b) { return Editor_DeleteNodeLink(9, 10, b); }, "nodelink_delete 9 10"},
		{"EndSession", [](bool b) { return Editor_EndSession(b); }, "session_end"},
	};
	return s_Cases;
}
} // namespace

TEST_F(EditorLinkTest, EachBuilderSendsItsCommandLine)
{
	for (const BuilderCase &builder : Builders())
	{
		// Emptied for each builder so that the comparison below also catches a builder that sends
		// more than one command.
		m_Editor.m_Commands.clear();
		EXPECT_EQ(builder.m_Send(false), Editor_OK) << builder.m_pszName;
		EXPECT_EQ(m_Editor.m_Commands, std::vector<std::string>{builder.m_pszText}) << builder.m_pszName;
	}
}

TEST_F(EditorLinkTest, CoordinatesArePrintedFromSinglePrecision)
{
	ASSERT_EQ(Editor_CreateEntity("prop_can", 0.1f, 0.0f, 0.0f, false), Editor_OK);
	ASSERT_EQ(Editor_SetKeyValue("prop_can", 0.1f, 0.0f, 0.0f, "k", "v", false), Editor_OK);
	EXPECT_EQ(m_Editor.m_Commands[0], "entity_create prop_can 0.1 0 0");
	EXPECT_EQ(m_Editor.m_Commands[1], "entity_set_keyvalue prop_can 0.100000 0.000000 0.000000 \"k\" \"v\"");
}

// The editor is found but turns the command down, which gives a different result from having no
// editor at all.
TEST_F(EditorLinkTest, RefusedCommandAnswersTwoAndReportsOnlyWhenAsked)
{
	m_Editor.m_bAccepts = false;
	{
		// The inner scope ends this capture before the second one starts, so the silent call and
		// the reporting call are checked apart.
		testsupport::CSpewCapture spew;
		EXPECT_EQ(Editor_DeleteNode(5, false), Editor_BadCommand);
		EXPECT_EQ(spew.Text(), "");
	}
	testsupport::CSpewCapture spew;
	EXPECT_EQ(Editor_DeleteNode(5, true), Editor_BadCommand);
	EXPECT_EQ(spew.Text(), "Editor_SendCommand Error: Brimvane did not accept the command: \n\n\"node_delete 5\"\n\n Make "
						   "sure the command is valid and that Brimvane is still running properly.\n");
}

// The editor here would accept anything, so Editor_BadCommand can only come from the link's own
// check.
TEST_F(EditorLinkTest, ArgumentsThatWouldEndTheirFieldAreNeverSent)
{
	struct Case
	{
		const char *m_pszName;
		std::function<EditorSendResult_t()> m_Send;
	};
	const std::vector<Case> cases = {
		{"line break in value",
		 [] { return Editor_SetKeyValue("light", 0, 0, 0, "k", "v\nentity_delete light 0 0 0", false); }},
		{"null value", [] { return Editor_SetKeyValue("light", 0, 0, 0, "k", nullptr, false); }},
		{"space in class", [] { return Editor_CreateEntity("prop can", 0, 0, 0, false); }},
		{"quote in class", [] { return Editor_DeleteEntity("prop\"can", 0, 0, 0, false); }},
		{"empty class", [] { return Editor_CreateNode("", 1, 0, 0, 0, false); }},
		{"null map", [] { return Editor_BeginSession(nullptr, 1, false); }},
		{"tab in map", [] { return Editor_CheckMapVersion("a\tb", 1, false); }},
		{"carriage return in command", [] { return Editor_SendCommand("session_end\rsession_begin x 1", false); }},
		{"too long", [] { return Editor_SetKeyValue("light", 0, 0, 0, "k", std::string(2100, 'x').c_str(), false); }},
	};
	for (const Case &c : cases)
		EXPECT_EQ(c.m_Send(), Editor_BadCommand) << c.m_pszName;
	EXPECT_TRUE(m_Editor.m_Commands.empty());

	// With reporting on, the refusal has its own message, unlike the one for a command the editor
	// turned down.
	testsupport::CSpewCapture spew;
	EXPECT_EQ(Editor_SetKeyValue("light", 0, 0, 0, "k", "a\nb", true), Editor_BadCommand);
	EXPECT_EQ(spew.Text(),
			  "Editor_SendCommand Error: the command was not sent: a key or value is missing or holds a line break.\n");
}

TEST_F(EditorLinkTest, QuotesAndBackslashesInKeysAndValuesAreEscaped)
{
	struct Case
	{
		const char *m_pszKey;
		const char *m_pszValue;
		const char *m_pszFields;
	};
	// Unescaped, the quotes in the first value would split it into two fields, and the last
	// backslash of the path would escape its closing quote. An empty value is still sent as a pair
	// of quotes, whereas a null one is refused.
	const Case cases[] = {
		{"k", "a\" \"b", "\"k\" \"a\\\" \\\"b\""},
		{"k\"", "v", "\"k\\\"\" \"v\""},
		{"path", "C:\\maps\\", "\"path\" \"C:\\\\maps\\\\\""},
		{"k", "", "\"k\" \"\""},
	};
	for (const Case &c : cases)
	{
		m_Editor.m_Commands.clear();
		EXPECT_EQ(Editor_SetKeyValue("light", 0, 0, 0, c.m_pszKey, c.m_pszValue, false), Editor_OK) << c.m_pszFields;
		ASSERT_EQ(m_Editor.m_Commands.size(), 1u);
		EXPECT_EQ(m_Editor.m_Commands[0],
				  std::string("entity_set_keyvalue light 0.000000 0.000000 0.000000 ") + c.m_pszFields);
	}
}

TEST_F(EditorLinkTest, LongestCommandThatFitsIsSent)
{
	// "entity_set_keyvalue x 0.000000 0.000000 0.000000 \"k\" \"\"" is 55 characters.
	std::string value(2047 - 55, 'v');
	// 1992 characters of value bring the command to exactly 2047, the longest accepted; one more
	// is refused.
	EXPECT_EQ(Editor_SetKeyValue("x", 0, 0, 0, "k", value.c_str(), false), Editor_OK);
	ASSERT_EQ(m_Editor.m_Commands.size(), 1u);
	EXPECT_EQ(m_Editor.m_Commands[0].size(), 2047u);
	EXPECT_EQ(Editor_SetKeyValue("x", 0, 0, 0, "k", (value + "v").c_str(), false), Editor_BadCommand);
	// The escapes count: a value that fits only without them is refused, not cut.
	std::string quotes((2047 - 55) / 2 + 1, '"');
	// 997 quotes would make 55 + 997 = 1052 characters as they stand, but escaping doubles them to
	// 1994, and 2049 is over the limit.
	EXPECT_EQ(Editor_SetKeyValue("x", 0, 0, 0, "k", quotes.c_str(), false), Editor_BadCommand);
	// Still only the first command: neither refused one reached the editor, not even shortened.
	EXPECT_EQ(m_Editor.m_Commands.size(), 1u);
}

// Uses no fixture, so the link runs with its default transport.
TEST(EditorLinkDefaultTest, WithoutAnEditorEveryBuilderAnswersOneSilently)
{
	testsupport::CSpewCapture spew;
	for (const BuilderCase &builder : Builders())
		EXPECT_EQ(builder.m_Send(false), Editor_BadWindow) << builder.m_pszName;
	EXPECT_EQ(spew.Text(), "");
}

TEST(EditorLinkDefaultTest, WithoutAnEditorTheFailureIsReportedWhenAsked)
{
	testsupport::CSpewCapture spew;
	EXPECT_EQ(Editor_CreateNodeLink(1, 2, true), Editor_BadWindow);
	EXPECT_EQ(spew.Text(), "Editor_SendCommand Error: Could not contact Brimvane to send the command: "
						   "\n\n\"nodelink_create 1 2\"\n\n Brimvane does not appear to be running.\n");
}
