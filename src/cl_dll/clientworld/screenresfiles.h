// The in-world screen panels' resource files: each file's key-value tree is
// read once and kept by its name until the cache is cleared (client shutdown,
// scheme reload).
#pragma once

class KeyValues;

// The kept tree of that file; on a miss a tree named after the file is read
// and kept, empty when the file is missing or unreadable.
KeyValues *LoadScreenResFile(const char *pszFileName);
void ClearScreenResFiles();
// The number of trees kept.
int ScreenResFileCount();
