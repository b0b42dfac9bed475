// Material indices as saves keep them: by name, through the "Materials" string
// table the server's start-up hands over.
#pragma once

class IQStringTable;

// The "Materials" string table; null until the server has one.
void SetMaterialStringTable(IQStringTable *pTable);
// The material's name, or null for an index the table does not hold.
const char *MaterialNameOfIndex(int index);
// The index of a material name; 0 without a table or a name, and 0 with a
// developer warning for a name the table does not hold.
int GetMaterialIndex(const char *pszName);
// Makes sure the table holds the name.
void PrecacheMaterial(const char *pszName);
