// Helpers of the key-value tests: a file system over a temporary directory, a
// compact dump of a tree, and a fixture that shows developer messages.
#pragma once

#include "interfaces/ifilesystem.h"
#include "ostrum1/keyvalues.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace kvtest
{
// IBaseFileSystem over a fresh temporary directory, removed with it. Names are
// relative to the directory; names that leave it are refused, as the engine's are.
class CTempFileSystem : public IBaseFileSystem
{
public:
	CTempFileSystem();
	virtual ~CTempFileSystem();

	void WriteFile(const std::string &name, const std::string &contents);
	std::string ReadFile(const std::string &name) const;
	// Every name opened, with its path id ("" for none), as "name|pathid".
	const std::vector<std::string> &Opened() const { return m_Opened; }

	int Read(void *pOutput, int size, FileHandle_t file) override;
	int Write(const void *pInput, int size, FileHandle_t file) override;
	FileHandle_t Open(const char *pFileName, const char *pOptions, const char *pPathID = nullptr) override;
	void Close(FileHandle_t file) override;
	void Seek(FileHandle_t file, int pos, FileSystemSeek_t seekType) override;
	unsigned int Tell(FileHandle_t file) override;
	unsigned int Size(FileHandle_t file) override;
	unsigned int Size(const char *pFileName, const char *pPathID = nullptr) override;
	void Flush(FileHandle_t file) override;
	bool FileExists(const char *pFileName, const char *pPathID = nullptr) override;
	long GetFileTime(const char *pFileName, const char *pPathID = nullptr) override;

private:
	std::string FullPath(const char *pFileName) const;

	std::string m_Root;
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
} // namespace kvtest
