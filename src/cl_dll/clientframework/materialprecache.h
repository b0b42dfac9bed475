// The materials the client precaches as the server names them in its
// "Materials" string table: each one found in texture group "Precached" and
// held by one reference until the level ends or the client shuts down.
#pragma once

#include <vector>

class IQStringTable;
class IQMaterial;

// Names longer than this (terminator included) are refused.
constexpr int MAX_PRECACHED_MATERIAL_NAME = 256;

class CMaterialPrecacheList
{
public:
	// Finds the material of the name, cut at its first ".qmt", and keeps it
	// unless the material system has none of that name. A name too long for the
	// buffer is refused with a warning. True when a material was kept.
	bool PrecacheMaterial(const char *pszMaterialName);
	// Drops the reference of every kept material, last first.
	void ReleaseAll();
	int Count() const { return static_cast<int>(m_Materials.size()); }
	IQMaterial *Get(int i) const { return m_Materials[i]; }

	// The "Materials" table's change callback (pObject is the list).
	static void OnMaterialStringChanged(void *pObject, IQStringTable *pTable, int nStringIndex,
										const char *pszString, const void *pUserData);

private:
	std::vector<IQMaterial *> m_Materials;
};

// The "Materials" table the client keeps; null before the engine installs it.
void SetMaterialStringTable(IQStringTable *pTable);
IQStringTable *GetMaterialStringTable();
// A material name's index in the table; 0 for a null or unknown name.
int GetMaterialIndex(const char *pszMaterialName);
// The name at an index; null for the table's last possible index (capacity
// minus one) and for an index that holds no name.
const char *GetMaterialNameFromIndex(int nIndex);
