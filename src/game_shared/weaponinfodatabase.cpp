/*
 * Loads weapon scripts into records and hands them out by handle. A request by name first finds or
 * adds a slot, then reads the script and lets the record parse it, unless that was done before.
 * Handles are positions in the record list and nothing is removed, so a handle once given keeps
 * its meaning. The functions share one database, built on first use.
 */
#include "game_shared/weaponinfodatabase.h"

#include "game_shared/decodeice.h"
#include "game_shared/weaponparse.h"
#include "interfaces/iqfilesystem.h"
#include "ostrum1/keyvalues/keyvalues.h"
#include "qstdlib/caseinsensitiveless.h"
#include "qstdlib/strtools.h"

#include <map>
#include <memory>
#include <string>
#include <vector>

namespace
{
constexpr WeaponInfoHandle_t INVALID_WEAPON_INFO_HANDLE = 0xFFFF;

// Records in handle order, and the handle of each class name.
struct WeaponInfoDatabase
{
	// Held by pointer so that a record keeps its address when the vector grows; pointers already
	// handed out stay valid while slots are added.
	std::vector<std::unique_ptr<FileWeaponInfo_t>> m_Records;
	std::map<std::string, WeaponInfoHandle_t, CaseInsensitiveLess> m_Handles;
};

WeaponInfoDatabase &Database()
{
	static WeaponInfoDatabase s_Database;
	return s_Database;
}

// Every field zero, empty or false: what an invalid handle reads.
FileWeaponInfo_t &EmptyWeaponInfo()
{
	static FileWeaponInfo_t s_Empty = [] {
		FileWeaponInfo_t empty;
		// The class defaults this and the next field to true, so both are cleared by hand.
		empty.m_bBuiltRightHanded = false;
		empty.m_bAllowFlipping = false;
		return empty;
	}();
	return s_Empty;
}

// Reads the enciphered script into the tree; false when it cannot be read.
bool LoadEncipheredScript(IQFileSystem *pFileSystem, KeyValues *pTree, const char *pszPath, const char *pszPathID,
						  const unsigned char *pICEKey)
{
	char szFullName[512];
	Q_snprintf(szFullName, sizeof(szFullName), "%s.ctx", pszPath);
	FileHandle_t file = pFileSystem->Open(szFullName, "rb", pszPathID);
	if (!file)
		return false;
	int64_t size = pFileSystem->Size(file);
	bool bLoaded = false;
	if (size >= 0 && size < INT32_MAX)
	{
		// One byte more than the file, left zero, ends the text for LoadFromBuffer, which is given
		// no length. A 1000-byte file gets 1001 bytes, and only the first 1000 are deciphered. The
		// size check above keeps the length within an int.
		std::vector<unsigned char> buffer(static_cast<size_t>(size) + 1, 0);
		int length = static_cast<int>(size);
		if (pFileSystem->Read(buffer.data(), length, file) == length)
		{
			UTIL_DecodeICE(buffer.data(), length, reinterpret_cast<const char *>(pICEKey));
			bLoaded = pTree->LoadFromBuffer(szFullName, reinterpret_cast<const char *>(buffer.data()));
		}
	}
	pFileSystem->Close(file);
	return bLoaded;
}
} // namespace

KeyValues *ReadWeaponScriptFile(IQFileSystem *pFileSystem, const char *szFilenameWithoutExtension,
								const unsigned char *pICEKey)
{
	const char *pszPathID = pICEKey ? "MOD" : "GAME";
	auto *pTree = new KeyValues("WeaponDatafile");
	char szFullName[512];
	Q_snprintf(szFullName, sizeof(szFullName), "%s.txt", szFilenameWithoutExtension);
	if (pTree->LoadFromFile(pFileSystem, szFullName, pszPathID))
		return pTree;
	if (pICEKey && LoadEncipheredScript(pFileSystem, pTree, szFilenameWithoutExtension, pszPathID, pICEKey))
		return pTree;
	// Neither form loaded, so the tree is freed here; on success it passes to the caller, who must
	// call Destroy on it.
	pTree->Destroy();
	return nullptr;
}

WeaponInfoHandle_t FindWeaponInfoSlot(const char *name)
{
	WeaponInfoHandle_t handle = LookupWeaponInfoSlot(name);
	if (handle != INVALID_WEAPON_INFO_HANDLE)
		return handle;
	WeaponInfoDatabase &database = Database();
	// Handles run from 0 to 65534, as 65535 is the invalid mark. With 65534 records the next one
	// still gets handle 65534; with 65535 records the request is refused.
	if (!name || database.m_Records.size() >= INVALID_WEAPON_INFO_HANDLE)
		return INVALID_WEAPON_INFO_HANDLE;
	handle = static_cast<WeaponInfoHandle_t>(database.m_Records.size());
	database.m_Records.push_back(std::make_unique<FileWeaponInfo_t>());
	database.m_Handles.emplace(name, handle);
	return handle;
}

WeaponInfoHandle_t LookupWeaponInfoSlot(const char *name)
{
	if (!name)
		return INVALID_WEAPON_INFO_HANDLE;
	const WeaponInfoDatabase &database = Database();
	auto found = database.m_Handles.find(name);
	return found == database.m_Handles.end() ? INVALID_WEAPON_INFO_HANDLE : found->second;
}

FileWeaponInfo_t *GetFileWeaponInfoFromHandle(WeaponInfoHandle_t handle)
{
	const WeaponInfoDatabase &database = Database();
	if (handle == INVALID_WEAPON_INFO_HANDLE || handle >= database.m_Records.size())
		return &EmptyWeaponInfo();
	return database.m_Records[handle].get();
}

WeaponInfoHandle_t GetInvalidWeaponInfoHandle()
{
	return INVALID_WEAPON_INFO_HANDLE;
}

bool ReadWeaponDataFromFileForSlot(IQFileSystem *pFileSystem, const char *szWeaponName,
								   WeaponInfoHandle_t *phandle, const unsigned char *pICEKey)
{
	if (!phandle)
		return false;
	*phandle = FindWeaponInfoSlot(szWeaponName);
	if (*phandle == INVALID_WEAPON_INFO_HANDLE)
		return false;
	FileWeaponInfo_t *pInfo = GetFileWeaponInfoFromHandle(*phandle);
	// Parse sets this flag, so a failed read leaves it false and the next request tries the file
	// again.
	if (pInfo->bParsedScript)
		return true;
	char szPath[128];
	Q_snprintf(szPath, sizeof(szPath), "scripts/%s", szWeaponName);
	KeyValues *pTree = ReadWeaponScriptFile(pFileSystem, szPath, pICEKey);
	if (!pTree)
		return false;
	pInfo->Parse(pTree, szWeaponName);
	pTree->Destroy();
	return true;
}

// A slot made earlier by any request, even one whose script could not be read, makes the database
// non-empty and so stops this scan.
void PrecacheFileWeaponInfoDatabase(IQFileSystem *pFileSystem, const unsigned char *pICEKey)
{
	// Without a file system there are no scripts to read.
	if (!pFileSystem || !Database().m_Records.empty())
		return;
	FileFindHandle_t findHandle;
	for (const char *pszFile = pFileSystem->FindFirst("scripts/weapon_*.txt", &findHandle, "MOD"); pszFile;
		 pszFile = pFileSystem->FindNext(findHandle))
	{
		char szWeaponName[512];
		Q_StripExtension(pszFile, szWeaponName, sizeof(szWeaponName));
		// Not used after the call: the records are found again later by class name.
		WeaponInfoHandle_t handle;
		ReadWeaponDataFromFileForSlot(pFileSystem, szWeaponName, &handle, pICEKey);
	}
	pFileSystem->FindClose(findHandle);
}
