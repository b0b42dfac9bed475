// The reading of an expression file's image, as both libraries' expression
// file managers load it: whole, and checked before anything else reads it.
#pragma once

#include "game_shared/studio/expressionfile.h"
#include "interfaces/iqfilesystem.h"
#include "ostrum0/dbg.h"

#include <climits>
#include <memory>
#include <new>
#include <string>

// The image of the file at the path. Null, quietly, without a file system or
// when the file does not open; null with one line, and bRefused set, when it
// cannot be read whole or its contents do not check out.
inline std::unique_ptr<unsigned char[]> LoadExpressionFileImage(IQFileSystem *pFileSystem, const char *pszPath,
																 bool &bRefused)
{
	bRefused = false;
	if (!pFileSystem)
		return nullptr;
	FileHandle_t file = pFileSystem->Open(pszPath, "rb", nullptr);
	if (file == FILESYSTEM_INVALID_HANDLE)
		return nullptr;
	const int64_t size = pFileSystem->Size(file);
	std::unique_ptr<unsigned char[]> pImage;
	if (size >= 0 && size < INT_MAX)
		pImage.reset(new (std::nothrow) unsigned char[static_cast<size_t>(size)]);
	const int nRead = pImage ? pFileSystem->Read(pImage.get(), static_cast<int>(size), file) : 0;
	pFileSystem->Close(file);
	std::string reason = "it could not be read whole";
	if (pImage && nRead == size && ValidateExpressionFile(pImage.get(), static_cast<size_t>(size), reason))
		return pImage;
	Warning("Expression file %s refused: %s\n", pszPath, reason.c_str());
	bRefused = true;
	return nullptr;
}
