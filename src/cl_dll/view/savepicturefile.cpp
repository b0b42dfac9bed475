/*
 * Writes the picture under a temporary name and renames it only after a complete write;
 * pszFileName must not be null.
 */
#include "cl_dll/view/savepicturefile.h"

#include "interfaces/iqfilesystem.h"
#include "ostrum1/text/utlstreambuffer.h"

#include <string>

namespace
{
constexpr const char *SAVE_PICTURE_PATH_ID = "MOD";
} // namespace

bool StoreSavePicture(IQFileSystem &fileSystem, const char *pszFileName, const CUtlStreamBuffer &picture)
{
	const std::string partName = std::string(pszFileName) + ".part";
	FileHandle_t file = fileSystem.Open(partName.c_str(), "wb", SAVE_PICTURE_PATH_ID);
	if (file == FILESYSTEM_INVALID_HANDLE)
		return false;
	const int nWritten = fileSystem.Write(picture.Base(), picture.TellWrite(), file);
	fileSystem.Flush(file);
	// The state is asked after the flush, so an error that shows only then counts too, and before
	// Close ends the handle.
	const bool bWritten = nWritten == picture.TellWrite() && fileSystem.IsOk(file);
	fileSystem.Close(file);
	if (bWritten && fileSystem.RenameFile(partName.c_str(), pszFileName, SAVE_PICTURE_PATH_ID))
		return true;
	fileSystem.RemoveFile(partName.c_str(), SAVE_PICTURE_PATH_ID);
	return false;
}
