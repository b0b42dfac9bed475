// CFileSystemStdio: the engine's file system, "QFileSystem012" and its plain
// file operations "QBaseFileSystem007", over the C library's files: names
// relative to the game directory, found through the search paths of their path
// id. Names that would leave the game directory, by their words or through a
// symbolic link, are refused with a warning.
#pragma once

#include "filefinder.h"
#include "filenamepool.h"
#include "searchpaths.h"

#include "interfaces/iqfilesystem.h"

// One object answers both names: the plain file operations are its base.
class CFileSystemStdio : public IQFileSystem
{
public:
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

	bool SetGameDirectory(const char *pszDirectory) override;
	bool AddSearchPath(const char *pszSubDirectory, const char *pszPathID) override;
	void RemoveAllSearchPaths() override;

	void RemoveFile(const char *pRelativePath, const char *pPathID = nullptr) override;
	void CreateDirHierarchy(const char *pPath, const char *pPathID = nullptr) override;
	bool IsDirectory(const char *pFileName, const char *pPathID = nullptr) override;

	const char *FindFirst(const char *pWildCard, FileFindHandle_t *pHandle, const char *pPathID = nullptr) override;
	const char *FindNext(FileFindHandle_t handle) override;
	bool FindIsDirectory(FileFindHandle_t handle) override;
	void FindClose(FileFindHandle_t handle) override;

	const char *RelativePathToFullPath(const char *pFileName, const char *pPathID, char *pLocalPath,
									   int localPathBufferSize) override;

	char *ReadLine(char *pOutput, int maxChars, FileHandle_t file) override;
	bool EndOfFile(FileHandle_t file) override;

	bool IsFileWritable(const char *pFileName, const char *pPathID = nullptr) override;
	bool SetFileWritable(const char *pFileName, bool bWritable, const char *pPathID = nullptr) override;

	FileNameHandle_t FindOrAddFileName(const char *pFileName) override;
	bool String(FileNameHandle_t handle, char *pOutput, int maxChars) override;

	bool IsOk(FileHandle_t file) override;
	bool RenameFile(const char *pOldPath, const char *pNewPath, const char *pPathID = nullptr) override;

private:
	// The checked relative form of a name; false, with a warning for a name that
	// would leave the game directory, when it may not be used.
	bool Resolve(const char *pszName, std::string &relative) const;
	// The local path unless it leads outside the game directory once links are
	// followed; then "", with the same warning as Resolve. "" stays "".
	std::string Confined(const char *pszName, const std::string &path) const;
	// The local path of an existing file or directory under the path id, or "".
	std::string FindExisting(const char *pszName, const char *pszPathID) const;
	// The local path a file of that name is written to under the path id, or
	// "" for a name that may not be used.
	std::string WritePath(const char *pszName, const char *pszPathID) const;

	CSearchPaths m_Paths;
	CFileFinder m_Finder;
	CFileNamePool m_FileNames;
};
