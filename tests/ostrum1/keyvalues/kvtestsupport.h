// Helpers of the key-value tests: the file-system module over a temporary game
// directory, a compact dump of a tree, a fixture that shows developer messages
// and a target for pointer values.
#pragma once

#include "interfaces/iqfilesystem.h"
#include "ostrum1/keyvalues/keyvalues.h"
#include "support/tempgamefilesystem.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace kvtest
{
// The file-system module over a fresh temporary game directory (path ids "GAME",
// "MOD" and the write path), as the key values see it; it records every open.
class CRecordingFileSystem : public IBaseFileSystem
{
public:
	CRecordingFileSystem();

	// Files of the game directory, by names relative to it.
	void WriteFile(const std::string &name, const std::string &contents) const;
	std::string ReadFile(const std::string &name) const;
	// Every name opened, with its path id ("" for none), as "name|pathid".
	const std::vector<std::string> &Opened() const { return m_Opened; }

	int Read(void *pOutput, int size, FileHandle_t file) override;
	int Write(const void *pInput, int size, FileHandle_t file) override;
	FileHandle_t Open(const char *pFileName, const char *pOptions, const char *pPathID = nullptr) override;
	void Close(FileHandle_t file) override;
	void Seek(FileHandle_t file, int64_t pos, FileSystemSeek_t seekType) override;
	int64_t Tell(FileHandle_t file) override;
	int64_t Size(FileHandle_t file) override;
	int64_t Size(const char *pFileName, const char *pPathID = nullptr) override;
	void Flush(FileHandle_t file) override;
	bool FileExists(const char *pFileName, const char *pPathID = nullptr) override;
	long GetFileTime(const char *pFileName, const char *pPathID = nullptr) override;

private:
	testsupport::CTempGameFileSystem m_Module{"GAME", "MOD", FILESYSTEM_WRITE_PATH_ID};
	IQFileSystem *m_pFileSystem;
	std::vector<std::string> m_Opened;
};

// The tree as one line: name=value with a type mark (i int, f float, "" string,
// w wide, c colour, p pointer), blocks and keys without value as name{...},
// peers after " | ".
std::string Dump(const KeyValues *pKeys);

// Parses text into a new tree named "root" (the caller destroys it).
KeyValues *Parse(const std::string &text, bool bEscapes = false, const char *resourceName = "test.txt");

// Shows developer messages for the length of each test.
class CKeyValuesTest : public ::testing::Test
{
protected:
	void SetUp() override;
	void TearDown() override;

private:
	int m_nPreviousDeveloperLevel = 0;
};

// An integer whose address the pointer values of the tests hold.
inline int g_nPointee = 0;
} // namespace kvtest
