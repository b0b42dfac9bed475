// The engine's file system, "QFileSystem012": files of the game directory reached
// by relative names and path ids ("MOD", "GAME", "LOGDIR", ...). Names that would
// leave the game directory, by ".." or through a symbolic link, are refused.
#pragma once

#include <cstdint>

#define QFILESYSTEM_INTERFACE_VERSION "QFileSystem012"
// The same object seen through its plain file operations only, for code that
// just reads and writes whole files (images, recordings).
#define QBASEFILESYSTEM_INTERFACE_VERSION "QBaseFileSystem007"

using FileHandle_t = void *;
constexpr FileHandle_t FILESYSTEM_INVALID_HANDLE = nullptr;

using FileFindHandle_t = int;
constexpr FileFindHandle_t FILESYSTEM_INVALID_FIND_HANDLE = -1;

// A file name kept once by the file system; equal names give equal handles.
using FileNameHandle_t = void *;

// The path id that files opened for writing without a path id go to.
#define FILESYSTEM_WRITE_PATH_ID "DEFAULT_WRITE_PATH"

enum FileSystemSeek_t
{
	FILESYSTEM_SEEK_HEAD = 0,
	FILESYSTEM_SEEK_CURRENT,
	FILESYSTEM_SEEK_TAIL
};

// The operations every reader of files needs.
class IBaseFileSystem
{
public:
	// Bytes actually read or written; 0 on a bad handle.
	virtual int Read(void *pOutput, int size, FileHandle_t file) = 0;
	virtual int Write(const void *pInput, int size, FileHandle_t file) = 0;

	// Options as for fopen: 'r', 'w' or 'a', then at most one each of 'b', 't'
	// and '+' ("rb", "wt", "a+", ...); any other mode is refused with a warning.
	// Only regular files are opened. A null path id searches every path.
	virtual FileHandle_t Open(const char *pFileName, const char *pOptions, const char *pPathID = nullptr) = 0;
	virtual void Close(FileHandle_t file) = 0;

	// Positions and sizes in bytes, 64-bit for files of any size; Tell and Size
	// give 0 for a bad handle or a missing file.
	virtual void Seek(FileHandle_t file, int64_t pos, FileSystemSeek_t seekType) = 0;
	virtual int64_t Tell(FileHandle_t file) = 0;
	virtual int64_t Size(FileHandle_t file) = 0;
	virtual int64_t Size(const char *pFileName, const char *pPathID = nullptr) = 0;
	virtual void Flush(FileHandle_t file) = 0;

	virtual bool FileExists(const char *pFileName, const char *pPathID = nullptr) = 0;
	// Modification time in seconds since the epoch; 0 when the file is missing.
	virtual long GetFileTime(const char *pFileName, const char *pPathID = nullptr) = 0;

protected:
	~IBaseFileSystem() = default;
};

class IQFileSystem : public IBaseFileSystem
{
public:
	// Set-up by the host. Every name is relative to the game directory; false
	// when the directory does not exist.
	virtual bool SetGameDirectory(const char *pszDirectory) = 0;
	// Adds a directory below the game directory ("" for the game directory itself)
	// under a path id; paths are searched in the order they were added.
	virtual bool AddSearchPath(const char *pszSubDirectory, const char *pszPathID) = 0;
	virtual void RemoveAllSearchPaths() = 0;

	virtual void RemoveFile(const char *pRelativePath, const char *pPathID = nullptr) = 0;
	virtual void CreateDirHierarchy(const char *pPath, const char *pPathID = nullptr) = 0;
	virtual bool IsDirectory(const char *pFileName, const char *pPathID = nullptr) = 0;

	// Wildcard search ("maps/*.map") giving each match's name without its
	// directory, in name order; FindFirst gives null when nothing matches.
	virtual const char *FindFirst(const char *pWildCard, FileFindHandle_t *pHandle, const char *pPathID = nullptr) = 0;
	virtual const char *FindNext(FileFindHandle_t handle) = 0;
	virtual bool FindIsDirectory(FileFindHandle_t handle) = 0;
	virtual void FindClose(FileFindHandle_t handle) = 0;

	// The local path of a file that exists under the path id, or null.
	virtual const char *RelativePathToFullPath(const char *pFileName, const char *pPathID, char *pLocalPath,
											   int localPathBufferSize) = 0;

	// One line, with its new-line character, or null at the end of the file.
	virtual char *ReadLine(char *pOutput, int maxChars, FileHandle_t file) = 0;
	virtual bool EndOfFile(FileHandle_t file) = 0;

	virtual bool IsFileWritable(const char *pFileName, const char *pPathID = nullptr) = 0;
	virtual bool SetFileWritable(const char *pFileName, bool bWritable, const char *pPathID = nullptr) = 0;

	// The handle of a file name (slashes made uniform); null for a refused name.
	virtual FileNameHandle_t FindOrAddFileName(const char *pFileName) = 0;
	// The name of a handle; false for an unknown handle.
	virtual bool String(FileNameHandle_t handle, char *pOutput, int maxChars) = 0;

	// Whether no read or write on the open file has failed; a write the stream
	// still holds shows its failure once the file is flushed.
	virtual bool IsOk(FileHandle_t file) = 0;
	// Gives a file of the write location another name there, replacing in one
	// step what that name held; false, with both names as they were, when it
	// cannot.
	virtual bool RenameFile(const char *pOldPath, const char *pNewPath, const char *pPathID = nullptr) = 0;

protected:
	~IQFileSystem() = default;
};
