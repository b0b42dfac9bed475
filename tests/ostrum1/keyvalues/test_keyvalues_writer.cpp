// The key-value text writer: exact output, escaping, and text that reads back
// as the same tree.
#include "kvtestsupport.h"
#include "ostrum1/text/utlstreambuffer.h"
#include "support/testsupport.h"

using kvtest::CKeyValuesTest;
using kvtest::Dump;
using kvtest::g_nPointee;
using kvtest::Parse;
using testsupport::CSpewCapture;

namespace
{
// Returns the saved form of the node as a string. The length comes from the write position, so the
// buffer needs no terminating zero.
std::string SaveToText(KeyValues *pKeys, int indentLevel = 0)
{
	CUtlStreamBuffer buffer(0, 0, true);
	pKeys->SaveToBuffer(buffer, indentLevel);
	return std::string(reinterpret_cast<const char *>(buffer.Base()), static_cast<size_t>(buffer.TellWrite()));
}

TEST_F(CKeyValuesTest, WriterOutputExactly)
{
	KeyValues *pKeys = new KeyValues("weapon");
	pKeys->SetInt("clip", 8);
	pKeys->SetString("name", "Rod");
	EXPECT_EQ(SaveToText(pKeys), "\"weapon\"\n"
								 "{\n"
								 "\t\"clip\"\t\t\"8\"\n"
								 "\t\"name\"\t\t\"Rod\"\n"
								 "}\n");

	// The path creates the block "sub" on the first set; the later ones add to it.
	pKeys->SetFloat("sub/speed", 2.5f);
	pKeys->SetString("sub/empty", "");
	pKeys->SetColor("sub/tint", Color(1, 2, 3, 4));
	pKeys->FindKey("sub/inner", true);
	// The starting indent shifts every line by one tab, braces included. Floats are written with
	// six decimals, a colour as four numbers, and an empty block keeps its braces so that it reads
	// back as a block.
	EXPECT_EQ(SaveToText(pKeys, 1), "\t\"weapon\"\n"
									"\t{\n"
									"\t\t\"clip\"\t\t\"8\"\n"
									"\t\t\"name\"\t\t\"Rod\"\n"
									"\t\t\"sub\"\n"
									"\t\t{\n"
									"\t\t\t\"speed\"\t\t\"2.500000\"\n"
									"\t\t\t\"empty\"\t\t\"\"\n"
									"\t\t\t\"tint\"\t\t\"1 2 3 4\"\n"
									"\t\t\t\"inner\"\n"
									"\t\t\t{\n"
									"\t\t\t}\n"
									"\t\t}\n"
									"\t}\n");
	pKeys->Destroy();
}

TEST_F(CKeyValuesTest, SavedTextReadsBackAsTheSameTree)
{
	for (bool bEscapes : {false, true})
	{
		KeyValues *pKeys = new KeyValues("root");
		pKeys->SetEscapesEnabled(bEscapes);
		pKeys->SetString("empty", "");
		pKeys->SetString("spaced name", "two words");
		pKeys->SetString("slashes", "a//b \\ c");
		pKeys->SetString("braces", "{ } {");
		pKeys->SetInt("int", -12);
		pKeys->SetFloat("float", 0.5f);
		pKeys->SetString("text number", "007");
		pKeys->SetColor("colour", Color(10, 20, 30, 40));
		pKeys->SetWideString("wide", L"\u00e9t\u00e9");
		pKeys->FindKey("block/empty block", true);
		pKeys->SetString("block/inner", "x");
		// Quotes and line breaks survive only as escapes. Without them the writer leaves such
		// characters out and warns, which would break both the comparison and the check for
		// silence.
		if (bEscapes)
			pKeys->SetString("quoted \"name\"", "line\nbreak\ttab \"quote\" \\");

		// Covers saving as well as reading, so neither may print anything.
		CSpewCapture spew;
		std::string text = SaveToText(pKeys);
		KeyValues *pRead = Parse(text, bEscapes);
		EXPECT_EQ(spew.Text(), "") << text;

		// Number-looking texts come back as numbers, and colours as their text.
		pKeys->SetInt("text number", 7);
		// The text format does not record types, so the original is brought to what the reader can
		// know: "007" becomes the int 7 and the colour becomes the string "10 20 30 40".
		pKeys->SetString("colour", "10 20 30 40");
		// Called for its side effect: it turns the stored wide string into a UTF-8 one, the type
		// the read tree holds.
		pKeys->GetString("wide");
		EXPECT_EQ(Dump(pRead), Dump(pKeys)) << text;
		EXPECT_EQ(pRead->GetColor("colour"), Color(10, 20, 30, 40));
		pRead->Destroy();
		pKeys->Destroy();
	}
}

// Escapes are off, so quotes and line breaks inside a value are dropped while the rest of the
// value is kept. A pointer and a key without a name are omitted entirely. Each case gives one
// warning, in the order of the keys.
TEST_F(CKeyValuesTest, KeysThatCannotBeReadBackAreReported)
{
	KeyValues *pKeys = new KeyValues("root");
	pKeys->SetString("quote", "say \"hi\"");
	pKeys->SetString("lines", "a\r\nb");
	pKeys->SetPointer("pointer", &g_nPointee);
	// A null key name addresses the node itself, so this gives the unnamed child a value of its
	// own.
	pKeys->AppendChild("")->SetInt(nullptr, 1);
	// Placed last to show that writing goes on after the omitted keys.
	pKeys->SetInt("kept", 1);

	CSpewCapture spew;
	std::string text = SaveToText(pKeys);
	EXPECT_EQ(text, "\"root\"\n"
					"{\n"
					"\t\"quote\"\t\t\"say hi\"\n"
					"\t\"lines\"\t\t\"ab\"\n"
					"\t\"kept\"\t\t\"1\"\n"
					"}\n");
	EXPECT_EQ(spew.TextOf(SPEW_WARNING),
			  "KeyValues::RecursiveSaveToFile: \"quote\" holds characters that cannot be read back; they are left "
			  "out.\n"
			  "KeyValues::RecursiveSaveToFile: \"lines\" holds characters that cannot be read back; they are left "
			  "out.\n"
			  "KeyValues::RecursiveSaveToFile: pointer key \"pointer\" cannot be written; it is left out.\n"
			  "KeyValues::RecursiveSaveToFile: a key without a name in \"root\" is not written.\n");
	pKeys->Destroy();
}

// A tree with several top-level blocks is not saved whole by one call; the second block is absent
// from the text.
TEST_F(CKeyValuesTest, OnlyThisNodeIsWrittenNotItsPeers)
{
	KeyValues *pKeys = Parse("one { a 1 } two { b 2 }");
	EXPECT_EQ(SaveToText(pKeys), "\"one\"\n{\n\t\"a\"\t\t\"1\"\n}\n");
	pKeys->Destroy();
}

class KeyValuesSaveFiles : public CKeyValuesTest
{
protected:
	kvtest::CRecordingFileSystem m_FileSystem;
};

TEST_F(KeyValuesSaveFiles, SaveToFileWritesTheText)
{
	KeyValues *pKeys = Parse("cfg { volume 0.5 name player }");
	EXPECT_TRUE(pKeys->SaveToFile(&m_FileSystem, "saved.txt", "MOD"));
	// The file holds the same text as a save to a buffer at indent 0.
	EXPECT_EQ(m_FileSystem.ReadFile("saved.txt"), SaveToText(pKeys));
	EXPECT_EQ(m_FileSystem.Opened(), std::vector<std::string>{"saved.txt|MOD"});
	pKeys->Destroy();
}

TEST_F(KeyValuesSaveFiles, SaveToFileThatCannotOpen)
{
	KeyValues *pKeys = new KeyValues("x");
	CSpewCapture spew;
	EXPECT_FALSE(pKeys->SaveToFile(&m_FileSystem, "no/such/dir/file.txt", nullptr));
	// A null path ID is printed as "NULL" in the message, and the failure is also returned as
	// false.
	EXPECT_EQ(spew.Text(), "KeyValues::SaveToFile: couldn't open file \"no/such/dir/file.txt\" in path \"NULL\".\n");
	pKeys->Destroy();
}
} // namespace
