// The decals the client knows, by name: the index a decal request carries.
// First form: the list holds the names added to it, in order of addition.
#pragma once

// -1 for a null or empty name and for a name the list does not hold.
int DecalIndexForName(const char *pszName);
// The name's index, added at the end when new; -1 for a null or empty name.
int AddDecalName(const char *pszName);
void ClearDecalNames();
