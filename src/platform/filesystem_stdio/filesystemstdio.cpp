/*
 * Maps the file system interface onto C library files. A name passes through Resolve, which makes
 * it relative, then the search paths, which turn it into a local path, then Confined, which checks
 * where links lead; an empty path means failure from there on. Reading looks for an existing
 * entry, while writing takes the path id's write location. Open hands out the FILE pointer itself
 * as the handle, and the calls that take a handle cast it back.
 */
#include "filesystemstdio.h"

#include "gamepath.h"

#include "ostrum0/dbg.h"
#include "ostrum1/interface/interface.h"
#include "qstdlib/strtools.h"

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <sys/stat.h>
#include <unistd.h>

namespace
{
// No check is possible here: the handle must come from Open and must not have been closed.
FILE *AsFile(FileHandle_t file)
{
	return static_cast<FILE *>(file);
}

bool StatPath(const std::string &path, struct stat &info)
{
	// The empty path stands for a name refused or not found, so callers can pass a lookup's result
	// straight in.
	return !path.empty() && stat(path.c_str(), &info) == 0;
}

// The C library's form of an open mode, or "" for a mode the interface does not
// allow: 'r', 'w' or 'a', then at most one each of 'b', 't' and '+'. "t" (text)
// means nothing here and is dropped.
std::string StdioMode(const char *pszOptions)
{
	// The empty mode is caught before strchr, which would otherwise find the terminating zero in
	// the list and accept it.
	if (!pszOptions || !pszOptions[0] || !strchr("rwa", pszOptions[0]))
		return "";
	std::string mode(1, pszOptions[0]);
	std::string seen;
	// "rt+" becomes "r+" and "rb" stays as it is, while "rbb" is refused for its repeated letter.
	for (const char *p = pszOptions + 1; *p; ++p)
	{
		if (!strchr("bt+", *p) || seen.find(*p) != std::string::npos)
			return "";
		seen += *p;
		if (*p != 't')
			mode += *p;
	}
	return mode;
}

void WarnRefused(const char *pszName)
{
	Warning("File system: \"%s\" refused: names must stay inside the game directory\n", pszName);
}
} // namespace

bool CFileSystemStdio::Resolve(const char *pszName, std::string &relative) const
{
	if (!pszName)
		return false;
	if (MakeGameRelativePath(pszName, relative))
		return true;
	WarnRefused(pszName);
	return false;
}

std::string CFileSystemStdio::Confined(const char *pszName, const std::string &path) const
{
	// An empty path passes without a warning, because the name was merely not found.
	if (path.empty() || m_Paths.StaysInsideRoot(path))
		return path;
	WarnRefused(pszName);
	return "";
}

std::string CFileSystemStdio::FindExisting(const char *pszName, const char *pszPathID) const
{
	std::string relative;
	return Resolve(pszName, relative) ? Confined(pszName, m_Paths.FindExisting(relative, pszPathID)) : "";
}

std::string CFileSystemStdio::WritePath(const char *pszName, const char *pszPathID) const
{
	std::string relative;
	return Resolve(pszName, relative) ? Confined(pszName, m_Paths.WriteLocation(relative, pszPathID)) : "";
}

int CFileSystemStdio::Read(void *pOutput, int size, FileHandle_t file)
{
	if (!file || !pOutput || size <= 0)
		return 0;
	// The count is in bytes and may be less than size at the end of the file or after an error;
	// IsOk tells the two apart.
	return static_cast<int>(fread(pOutput, 1, static_cast<size_t>(size), AsFile(file)));
}

int CFileSystemStdio::Write(const void *pInput, int size, FileHandle_t file)
{
	if (!file || !pInput || size <= 0)
		return 0;
	return static_cast<int>(fwrite(pInput, 1, static_cast<size_t>(size), AsFile(file)));
}

FileHandle_t CFileSystemStdio::Open(const char *pFileName, const char *pOptions, const char *pPathID)
{
	std::string mode = StdioMode(pOptions);
	if (mode.empty())
	{
		Warning("File system: open mode \"%s\" refused for \"%s\"\n", pOptions ? pOptions : "(null)",
				pFileName ? pFileName : "(null)");
		return FILESYSTEM_INVALID_HANDLE;
	}
	const bool bReading = mode[0] == 'r';
	// "r+" also counts as reading, so it needs an existing file and changes the one the search
	// finds. "w" and "a" go to the write location even when a file of that name exists in another
	// search directory.
	const std::string path = bReading ? FindExisting(pFileName, pPathID) : WritePath(pFileName, pPathID);
	// Directories, pipes and devices are not files: a pipe would block the open.
	struct stat info;
	bool bExists = StatPath(path, info);
	// A path that does not exist yet passes this test, so that writing can create the file.
	if (path.empty() || (bExists && !S_ISREG(info.st_mode)))
		return FILESYSTEM_INVALID_HANDLE;
	return fopen(path.c_str(), mode.c_str());
}

void CFileSystemStdio::Close(FileHandle_t file)
{
	if (file)
		fclose(AsFile(file));
}

void CFileSystemStdio::Seek(FileHandle_t file, int64_t pos, FileSystemSeek_t seekType)
{
	static const int s_Origins[] = {SEEK_SET, SEEK_CUR, SEEK_END};
	// The range check also keeps seekType within the bounds of s_Origins.
	if (file && seekType >= FILESYSTEM_SEEK_HEAD && seekType <= FILESYSTEM_SEEK_TAIL)
		fseeko(AsFile(file), static_cast<off_t>(pos), s_Origins[seekType]);
}

int64_t CFileSystemStdio::Tell(FileHandle_t file)
{
	off_t pos = file ? ftello(AsFile(file)) : 0;
	return pos < 0 ? 0 : static_cast<int64_t>(pos);
}

int64_t CFileSystemStdio::Size(FileHandle_t file)
{
	struct stat info;
	if (!file)
		return 0;
	// Bytes still in the stdio buffer are unknown to fstat, so they are written out first; without
	// this a file being written would report too small a size.
	fflush(AsFile(file));
	return fstat(fileno(AsFile(file)), &info) == 0 ? static_cast<int64_t>(info.st_size) : 0;
}

int64_t CFileSystemStdio::Size(const char *pFileName, const char *pPathID)
{
	struct stat info;
	return StatPath(FindExisting(pFileName, pPathID), info) ? static_cast<int64_t>(info.st_size) : 0;
}

void CFileSystemStdio::Flush(FileHandle_t file)
{
	if (file)
		fflush(AsFile(file));
}

bool CFileSystemStdio::FileExists(const char *pFileName, const char *pPathID)
{
	return !FindExisting(pFileName, pPathID).empty();
}

long CFileSystemStdio::GetFileTime(const char *pFileName, const char *pPathID)
{
	struct stat info;
	return StatPath(FindExisting(pFileName, pPathID), info) ? static_cast<long>(info.st_mtime) : 0;
}

bool CFileSystemStdio::SetGameDirectory(const char *pszDirectory)
{
	// Until a root is set the search paths yield no directories, so lookups by name find nothing.
	return m_Paths.SetRoot(pszDirectory);
}

bool CFileSystemStdio::AddSearchPath(const char *pszSubDirectory, const char *pszPathID)
{
	return m_Paths.Add(pszSubDirectory, pszPathID);
}

void CFileSystemStdio::RemoveAllSearchPaths()
{
	m_Paths.Clear();
}

void CFileSystemStdio::RemoveFile(const char *pRelativePath, const char *pPathID)
{
	struct stat info;
	std::string path = FindExisting(pRelativePath, pPathID);
	// StatPath follows links but unlink does not: a link to a file is itself removed and its
	// target stays, while a link to a directory is left alone.
	if (StatPath(path, info) && !S_ISDIR(info.st_mode))
		unlink(path.c_str());
}

void CFileSystemStdio::CreateDirHierarchy(const char *pPath, const char *pPathID)
{
	std::string relative;
	if (!Resolve(pPath, relative))
		return;
	std::string path = Confined(pPath, m_Paths.WriteLocation(relative, pPathID));
	// The error code overload keeps create_directories from throwing; a failure is not reported to
	// the caller.
	std::error_code error;
	if (!path.empty())
		std::filesystem::create_directories(path, error);
}

bool CFileSystemStdio::IsDirectory(const char *pFileName, const char *pPathID)
{
	struct stat info;
	return StatPath(FindExisting(pFileName, pPathID), info) && S_ISDIR(info.st_mode);
}

const char *CFileSystemStdio::FindFirst(const char *pWildCard, FileFindHandle_t *pHandle, const char *pPathID)
{
	std::string relative;
	// Cleared before the checks, so that each early return leaves the caller an invalid handle.
	if (pHandle)
		*pHandle = FILESYSTEM_INVALID_FIND_HANDLE;
	if (!pHandle || !Resolve(pWildCard, relative) || relative.empty())
		return nullptr;

	// "maps/a*.txt" splits into the directory "maps" and the pattern "a*.txt". Wildcards work only
	// in the last part, as the directory part is used literally.
	size_t slash = relative.rfind('/');
	std::string subDirectory = slash == std::string::npos ? "" : relative.substr(0, slash);
	std::string pattern = slash == std::string::npos ? relative : relative.substr(slash + 1);
	std::vector<std::string> directories;
	for (const std::string &directory : m_Paths.Directories(pPathID))
	{
		// One directory that leads outside the root ends the whole search instead of being
		// skipped.
		directories.push_back(Confined(pWildCard, JoinPath(directory, subDirectory)));
		if (directories.back().empty())
			return nullptr;
	}

	*pHandle = m_Finder.Start(directories, pattern);
	return m_Finder.Current(*pHandle);
}

const char *CFileSystemStdio::FindNext(FileFindHandle_t handle)
{
	return m_Finder.Advance(handle);
}

bool CFileSystemStdio::FindIsDirectory(FileFindHandle_t handle)
{
	return m_Finder.CurrentIsDirectory(handle);
}

void CFileSystemStdio::FindClose(FileFindHandle_t handle)
{
	m_Finder.Close(handle);
}

const char *CFileSystemStdio::RelativePathToFullPath(const char *pFileName, const char *pPathID, char *pLocalPath,
													 int localPathBufferSize)
{
	std::string path = FindExisting(pFileName, pPathID);
	// The buffer needs room for the terminator too: a path of 10 characters takes at least 11
	// bytes. A shorter buffer gets null, not a cut path.
	if (path.empty() || !pLocalPath || localPathBufferSize <= static_cast<int>(path.size()))
		return nullptr;
	Q_strncpy(pLocalPath, path.c_str(), localPathBufferSize);
	return pLocalPath;
}

char *CFileSystemStdio::ReadLine(char *pOutput, int maxChars, FileHandle_t file)
{
	// A size of 1 would leave fgets room for the terminator alone. A line that fits keeps its
	// newline, and a longer one is continued by the next call.
	if (!file || !pOutput || maxChars <= 1)
		return nullptr;
	return fgets(pOutput, maxChars, AsFile(file));
}

bool CFileSystemStdio::EndOfFile(FileHandle_t file)
{
	// Compares position with size rather than using feof, so it is true right after the last byte
	// is read, before any read has failed. Size also flushes the file on each call.
	return !file || Tell(file) >= Size(file);
}

bool CFileSystemStdio::IsFileWritable(const char *pFileName, const char *pPathID)
{
	struct stat info;
	return StatPath(FindExisting(pFileName, pPathID), info) && (info.st_mode & S_IWUSR);
}

bool CFileSystemStdio::SetFileWritable(const char *pFileName, bool bWritable, const char *pPathID)
{
	struct stat info;
	std::string path = FindExisting(pFileName, pPathID);
	if (!StatPath(path, info))
		return false;
	// Write permission is removed for everyone but given back only to the owner: 0664 becomes
	// 0444, and then 0644.
	mode_t mode = bWritable ? (info.st_mode | S_IWUSR) : (info.st_mode & ~(S_IWUSR | S_IWGRP | S_IWOTH));
	return chmod(path.c_str(), mode) == 0;
}

FileNameHandle_t CFileSystemStdio::FindOrAddFileName(const char *pFileName)
{
	std::string relative;
	// The uniform form is what gets pooled, so "a\b" and "a//b" share one handle.
	return Resolve(pFileName, relative) ? m_FileNames.FindOrAdd(relative) : nullptr;
}

bool CFileSystemStdio::String(FileNameHandle_t handle, char *pOutput, int maxChars)
{
	const std::string *pName = m_FileNames.Find(handle);
	if (!pName || !pOutput)
		return false;
	Q_strncpy(pOutput, pName->c_str(), maxChars);
	return true;
}

bool CFileSystemStdio::IsOk(FileHandle_t file)
{
	return file && !ferror(AsFile(file));
}

bool CFileSystemStdio::RenameFile(const char *pOldPath, const char *pNewPath, const char *pPathID)
{
	// Both names use the write location, so a file that exists only in another search directory is
	// not renamed.
	const std::string from = WritePath(pOldPath, pPathID);
	const std::string to = WritePath(pNewPath, pPathID);
	struct stat info;
	if (from.empty() || to.empty() || !StatPath(from, info) || !S_ISREG(info.st_mode))
		return false;
	// Only a file is replaced: a directory or device under the new name stays.
	if (StatPath(to, info) && !S_ISREG(info.st_mode))
		return false;
	return std::rename(from.c_str(), to.c_str()) == 0;
}

PUBLISH_INTERFACE(CFileSystemStdio, IQFileSystem, QFILESYSTEM_INTERFACE_VERSION);
// The base interface is published on the same singleton, so both names share one set of search
// paths, open searches and pooled file names.
PUBLISH_INTERFACE_OBJECT(CFileSystemStdio, IBaseFileSystem, QBASEFILESYSTEM_INTERFACE_VERSION,
						 s_CFileSystemStdioIQFileSystemSingleton);
