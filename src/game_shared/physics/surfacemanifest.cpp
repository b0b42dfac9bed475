/*
 * Loads the surface property scripts that a manifest names and feeds their text to the physics
 * surface table in manifest order. Loading stops at the first file that cannot be read, but the
 * files parsed before it stay in the table, since nothing here takes them back.
 */
#include "game_shared/physics/surfacemanifest.h"

#include "interfaces/iqfilesystem.h"
#include "interfaces/iqphysicssurfaceprops.h"
#include "ostrum0/dbg.h"
#include "ostrum1/keyvalues/keyvalues.h"
#include "qstdlib/strtools.h"

#include <climits>
#include <string>

namespace
{
constexpr const char *SURFACE_MANIFEST_FILE = "scripts/surfaceproperties_manifest.txt";

// The whole file; false when it cannot be opened or read.
bool ReadSurfaceFile(IQFileSystem *pFileSystem, const char *pszFileName, std::string &text)
{
	if (!pFileSystem || !pszFileName)
		return false;
	FileHandle_t file = pFileSystem->Open(pszFileName, "rb", nullptr);
	if (file == FILESYSTEM_INVALID_HANDLE)
		return false;
	const int64_t size = pFileSystem->Size(file);
	// The size has to fit the int count that Read takes and is compared with; an empty file passes
	// this check.
	bool bRead = size >= 0 && size < INT_MAX;
	if (bRead)
	{
		text.assign(static_cast<size_t>(size), '\0');
		bRead = pFileSystem->Read(text.data(), static_cast<int>(size), file) == static_cast<int>(size);
	}
	// Reached whether or not the read worked, so a bad size or a short read still releases the
	// handle.
	pFileSystem->Close(file);
	return bRead;
}

// Hands one listed file to the table; false, with one line, when it cannot be read.
bool LoadSurfacePropFile(IQPhysicsSurfaceProps *pSurfaceProps, IQFileSystem *pFileSystem, const char *pszFileName)
{
	std::string text;
	if (!ReadSurfaceFile(pFileSystem, pszFileName, text))
	{
		Warning("Unable to load surface prop file '%s' (referenced by manifest file '%s')\n", pszFileName,
				SURFACE_MANIFEST_FILE);
		return false;
	}
	pSurfaceProps->ParseSurfaceData(pszFileName, text.c_str());
	return true;
}
} // namespace

bool surfaceprops::Init(IQPhysicsSurfaceProps *pSurfaceProps, IQFileSystem *pFileSystem)
{
	KeyValues *pManifest = new KeyValues(SURFACE_MANIFEST_FILE);
	// The null checks come first, so the manifest is not loaded without a file system, and all
	// three failures share one clean-up.
	if (!pSurfaceProps || !pFileSystem || !pManifest->LoadFromFile(pFileSystem, SURFACE_MANIFEST_FILE, "GAME"))
	{
		Warning("Unable to load manifest file '%s'\n", SURFACE_MANIFEST_FILE);
		pManifest->Destroy();
		return false;
	}
	bool bLoaded = true;
	// Only a failed file clears bLoaded and ends the loop. An unknown key leaves it set, so a
	// manifest without a single "file" key still returns true.
	for (KeyValues *pKey = pManifest->GetFirstSubKey(); pKey && bLoaded; pKey = pKey->GetNextKey())
	{
		if (Q_stricmp(pKey->GetName(), "file") == 0)
			bLoaded = LoadSurfacePropFile(pSurfaceProps, pFileSystem, pKey->GetString());
		else
			Warning("surfaceprops::Init:  Manifest '%s' with bogus file type '%s', expecting 'file'\n",
					SURFACE_MANIFEST_FILE, pKey->GetName());
	}
	pManifest->Destroy();
	return bLoaded;
}
