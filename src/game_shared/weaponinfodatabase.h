// The weapon-info database: every weapon script parsed once per process, kept
// under its weapon class name (letter case ignored) and reached through a
// 16-bit handle that weapons hold for their whole life.
#pragma once

#include <cstdint>

class FileWeaponInfo_t;
class IQFileSystem;
class KeyValues;

// A weapon class's place in the database; GetInvalidWeaponInfoHandle() for none.
using WeaponInfoHandle_t = uint16_t;

// The key-value tree of the script at the path (without extension): "%s.txt",
// else, with a key, the enciphered "%s.ctx"; null when neither reads.
KeyValues *ReadWeaponScriptFile(IQFileSystem *pFileSystem, const char *szFilenameWithoutExtension,
								const unsigned char *pICEKey = nullptr);

// The weapon class's handle, inserting an empty record when there is none yet
// (the invalid handle for a null name or once the database is full).
WeaponInfoHandle_t FindWeaponInfoSlot(const char *name);
// The weapon class's handle, or the invalid one; inserts nothing.
WeaponInfoHandle_t LookupWeaponInfoSlot(const char *name);
// The record of the handle, or a shared empty record for an invalid handle.
FileWeaponInfo_t *GetFileWeaponInfoFromHandle(WeaponInfoHandle_t handle);
WeaponInfoHandle_t GetInvalidWeaponInfoHandle();

// Finds or makes the class's record, stores its handle and reads its script
// "scripts/<class>" unless it was read already; false when the script cannot
// be read (the record keeps its defaults).
bool ReadWeaponDataFromFileForSlot(IQFileSystem *pFileSystem, const char *szWeaponName,
								   WeaponInfoHandle_t *phandle, const unsigned char *pICEKey = nullptr);

// Reads every "scripts/weapon_*.txt" once, while the database is still empty.
void PrecacheFileWeaponInfoDatabase(IQFileSystem *pFileSystem, const unsigned char *pICEKey = nullptr);
