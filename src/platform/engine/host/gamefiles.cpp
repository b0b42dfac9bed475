/*
 * Reads whole game files into memory, and writes files so that a failed write is not given the
 * final name. A read checks that the name exists, is no directory and opens, then that its size is
 * within the limit; each refusal leaves a short reason for the caller's message. A write goes to a
 * neighbouring name and is renamed as its last step.
 */
#include "engine/host/gamefiles.h"

#include "interfaces/iqfilesystem.h"

namespace
{
bool SizeAllowed(int64_t size, std::string &reason)
{
	if (size <= MAX_GAME_FILE_BYTES)
		return true;
	reason = "is larger than the limit of " + std::to_string(MAX_GAME_FILE_BYTES >> 20) + " MiB";
	return false;
}

bool ReadAll(IQFileSystem &fileSystem, FileHandle_t file, std::string &text, std::string &reason)
{
	// The size is checked before the text is resized, so the limit also bounds the allocation and
	// keeps the size within the int that Read takes.
	int64_t size = fileSystem.Size(file);
	if (!SizeAllowed(size, reason))
		return false;
	text.resize(static_cast<size_t>(size));
	// An empty file skips Read and succeeds, as 0 equals 0, so callers tell failure by the return
	// value and not by an empty text.
	const int nRead = size > 0 ? fileSystem.Read(text.data(), static_cast<int>(size), file) : 0;
	if (nRead == size)
		return true;
	// The part that was read is no file: a script or level cut short would run as if whole.
	text.clear();
	reason = "could not be read whole";
	return false;
}
} // namespace

bool ReadGameFile(IQFileSystem *pFileSystem, const std::string &name, std::string &text, std::string &reason)
{
	text.clear();
	if (!pFileSystem)
	{
		reason = "no file system to read it from";
		return false;
	}
	// Asked in this order so that a refused name is reported by the file system once.
	if (!pFileSystem->FileExists(name.c_str(), GAME_FILES_PATH_ID))
	{
		reason = "not found inside the game directory";
		return false;
	}
	if (pFileSystem->IsDirectory(name.c_str(), GAME_FILES_PATH_ID))
	{
		reason = "is a directory";
		return false;
	}
	FileHandle_t file = pFileSystem->Open(name.c_str(), "rb", GAME_FILES_PATH_ID);
	if (file == FILESYSTEM_INVALID_HANDLE)
	{
		reason = "is not a regular file";
		return false;
	}
	bool bRead = ReadAll(*pFileSystem, file, text, reason);
	pFileSystem->Close(file);
	return bRead;
}

bool WriteGameFileWhole(IQFileSystem &fileSystem, const std::string &path, const std::vector<uint8_t> &bytes)
{
	const std::string partPath = path + ".part";
	FileHandle_t hFile = fileSystem.Open(partPath.c_str(), "wb", FILESYSTEM_WRITE_PATH_ID);
	if (!hFile)
		return false;
	const int nWritten = fileSystem.Write(bytes.data(), static_cast<int>(bytes.size()), hFile);
	// Flushed before IsOk is asked, so that an error in bytes still buffered counts against the
	// write.
	fileSystem.Flush(hFile);
	const bool bWritten = nWritten == static_cast<int>(bytes.size()) && fileSystem.IsOk(hFile);
	fileSystem.Close(hFile);
	if (bWritten && fileSystem.RenameFile(partPath.c_str(), path.c_str(), FILESYSTEM_WRITE_PATH_ID))
		return true;
	// Reached after a short write and after a failed rename alike, so neither leaves the partial
	// file behind.
	fileSystem.RemoveFile(partPath.c_str(), FILESYSTEM_WRITE_PATH_ID);
	return false;
}
