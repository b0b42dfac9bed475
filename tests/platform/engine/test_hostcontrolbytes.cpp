// Control bytes in a level's text reach the terminal as visible escapes: a
// class name the server does not know, a target name in the entity listing
// and a model name the host cannot read, each holding ESC, BEL and C1
// controls (in UTF-8 and as raw bytes), print with every such byte as
// "\xNN", whichever library printed the line and on either stream.
#include "hostprocessfixture.h"

#include <filesystem>
#include <fstream>
#include <string>

namespace
{
class HostControlBytesTest : public HostProcessTest
{
protected:
	void WriteLevel() const
	{
		std::ofstream(m_Dir.Path() / "game" / "maps" / "control_bytes.map")
			<< "{\n\"classname\" \"worldspawn\"\n}\n"
			   "{\n\"classname\" \"info_player_start\"\n\"origin\" \"0 0 1\"\n}\n"
			   "{\n\"classname\" \"info_\x1b[2J\anull\xc2\x9b\"\n\"targetname\" \"odd\"\n}\n"
			   "{\n\"classname\" \"info_target\"\n\"targetname\" \"name\x1b]0;title\a\x9b"
			   "31m\"\n}\n"
			   "{\n\"classname\" \"prop_dynamic\"\n\"targetname\" \"prop\"\n"
			   "\"model\" \"models/\x1b[5m\xc2\x85gone\a.mdl\"\n}\n";
	}
};

// The bytes a terminal would act on: C0 controls but line breaks and tabs,
// DEL, and every byte from 0x80 on (the host prints none of its own, so any
// here would be the level's, unescaped).
int ActingBytes(const std::string &output)
{
	int count = 0;
	for (const char c : output)
	{
		const unsigned char byte = static_cast<unsigned char>(c);
		if ((byte < 0x20 && byte != '\n' && byte != '\t') || byte >= 0x7F)
			++count;
	}
	return count;
}

TEST_F(HostControlBytesTest, ALevelsNamesPrintTheirControlBytesEscaped)
{
	std::filesystem::create_directories(m_Dir.Path() / "game" / "maps");
	WriteLevel();
	const testsupport::ProcessResult result = Host({"+map", "control_bytes", "+entities", "-ticks", "3"});
	EXPECT_EQ(result.m_nExitCode, 0) << result.m_Output;
	EXPECT_NE(result.m_Output.find("Ran 3 ticks"), std::string::npos) << result.m_Output;
	EXPECT_EQ(ActingBytes(result.m_Output), 0) << result.m_Output;
	const char *lines[] = {
		"Attempted to create unknown entity type info_\\x1b[2J\\x07null\\xc2\\x9b!\n",
		" info_target              name\\x1b]0;title\\x07\\x9b31m (0 0 0) ",
		"models/\\x1b[5m\\xc2\\x85gone\\x07.mdl: cannot read the model",
	};
	for (const char *pszLine : lines)
		EXPECT_EQ(testsupport::CountOf(result.m_Output, pszLine), 1) << pszLine << "\n" << result.m_Output;
}
} // namespace
