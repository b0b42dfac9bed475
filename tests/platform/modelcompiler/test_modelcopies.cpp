// Models compiled from another model's description under a name of their own:
// each game/modelsrc/NAME.copy names the source that game/models/NAME.mdl is
// compiled from, and the committed files match a fresh compile.
#include "modelcompilertestsupport.h"

#include "modelcompiler/modelcompile.h"

#include <cstdint>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <sstream>
#include <string>

namespace fs = std::filesystem;

namespace
{
// Checks models that share another model's description but carry their own name. The first test
// walks the .copy files, reads from each the source it names, compiles that source under the
// copy's own path and compares the result with the files on disk. The second test compiles a small
// text from memory with and without a given name and reads the names out of the finished file's
// header. Files are read in binary so that the comparison is byte for byte.
std::string ReadCopyTestFile(const fs::path &path)
{
	std::ifstream in(path, std::ios::binary);
	std::ostringstream bytes;
	bytes << in.rdbuf();
	return bytes.str();
}
} // namespace

TEST(ModelCopyTest, CopiedSourcesGiveTheCommittedFilesUnderTheirOwnNames)
{
	const fs::path sources = fs::path(VANTIRA_GAME_DIR) / "modelsrc";
	for (const fs::directory_entry &entry : fs::recursive_directory_iterator(sources))
	{
		if (entry.path().extension() != ".copy")
			continue;
		std::string copied;
		// Only the first line of a .copy file is used, and it is a path relative to the source
		// directory, not to the .copy file.
		std::getline(std::istringstream(ReadCopyTestFile(entry.path())), copied);
		const fs::path source = sources / copied;
		// Checked before compiling, because an unreadable source would reach the compiler as an
		// empty text and fail with a less useful message.
		ASSERT_TRUE(fs::exists(source)) << entry.path() << " names " << copied;
		// The model is named after the .copy file, not after its source: modelsrc/a/b.copy gives
		// "a/b.mdl". This one path serves both as the name compiled into the model and as the
		// place to find the file under models.
		fs::path relative = fs::relative(entry.path(), sources);
		relative.replace_extension(".mdl");
		CompiledModelFiles_t files;
		std::string error;
		// The name goes in with forward slashes on every platform, because it becomes part of the
		// compared bytes.
		ASSERT_TRUE(CompileModelFilesNamed(ReadCopyTestFile(source), source.string(), relative.generic_string(), files,
										   error))
			<< error;
		const fs::path compiled = fs::path(VANTIRA_GAME_DIR) / "models" / relative;
		EXPECT_TRUE(ReadCopyTestFile(compiled) == std::string(files.m_Model.begin(), files.m_Model.end()))
			<< compiled << " differs from its source: run the \"models\" target";
		fs::path blocks = compiled;
		blocks.replace_extension(".ani");
		EXPECT_EQ(fs::exists(blocks), !files.m_AnimBlocks.empty()) << blocks;
		if (!files.m_AnimBlocks.empty())
		{
			EXPECT_TRUE(ReadCopyTestFile(blocks) == std::string(files.m_AnimBlocks.begin(), files.m_AnimBlocks.end()))
				<< blocks << " differs from its source: run the \"models\" target";
		}
	}
}

TEST(ModelCopyTest, AGivenNameReplacesTheDescriptionsNameAndNamesTheBlockFile)
{
	// "block" "1" moves the animation's data into the separate block file, which is what gives the
	// header a block file name to check. The key can name "root" although no bone is written,
	// because a model without bones is given one of that name.
	const std::string text = "{ \"name\" \"first.mdl\"\n"
							 "\"animation\" { \"name\" \"a\" \"frames\" \"2\" \"block\" \"1\"\n"
							 "\"key\" { \"bone\" \"root\" \"frame\" \"1\" \"position\" \"0 0 4\" } } }\n";
	struct Case
	{
		const char *m_pszName;
		const char *m_pszModelName;
		const char *m_pszAniName;
	};
	// An empty name keeps the one in the description. The block file's name follows whichever name
	// was chosen: "models/" goes in front and .mdl becomes .ani, so "player/second.mdl" gives
	// "models/player/second.ani".
	const Case cases[] = {
		{"", "first.mdl", "models/first.ani"},
		{"player/second.mdl", "player/second.mdl", "models/player/second.ani"},
	};
	for (const Case &c : cases)
	{
		CompiledModelFiles_t files;
		std::string error;
		ASSERT_TRUE(CompileModelFilesNamed(text, "m.txt", c.m_pszName, files, error)) << error;
		ASSERT_FALSE(files.m_AnimBlocks.empty());
		// The records section, the first of the file's section table, starts with the header.
		std::uint32_t recordsOffset = 0;
		// The offset read below takes bytes 20 to 23, so the file must be longer than 24 bytes.
		ASSERT_GT(files.m_Model.size(), 24u);
		// The offset is copied out because the byte buffer does not promise the alignment of a
		// 32-bit integer.
		std::memcpy(&recordsOffset, files.m_Model.data() + 20, sizeof(recordsOffset));
		// Keeps the whole header inside the file before a pointer is laid over it. That pointer
		// looks into files.m_Model and is valid only as long as this buffer.
		ASSERT_LT(recordsOffset + sizeof(StudioHeader_t), files.m_Model.size());
		const auto *pHeader = reinterpret_cast<const StudioHeader_t *>(files.m_Model.data() + recordsOffset);
		EXPECT_STREQ(pHeader->m_szName, c.m_pszModelName);
		ASSERT_NE(pHeader, nullptr) << c.m_pszModelName;
		EXPECT_STREQ(pHeader->AniFileName(), c.m_pszAniName);
	}
}
