/*
 * Loads each key-value file once and returns the same tree for the same name until the cache is
 * cleared. The cache owns the trees: callers must not destroy one or use it after
 * ClearScreenResFiles.
 */
#include "cl_dll/clientworld/screenresfiles.h"

#include "cl_dll/clientframework/clientengineservices.h"
#include "interfaces/iqfilesystem.h"
#include "ostrum1/keyvalues/keyvalues.h"

#include <map>
#include <string>

namespace
{
std::map<std::string, KeyValues *> &ScreenResFileTrees()
{
	static std::map<std::string, KeyValues *> s_Trees;
	return s_Trees;
}
} // namespace

KeyValues *LoadScreenResFile(const char *pszFileName)
{
	const std::string name = pszFileName ? pszFileName : "";
	std::map<std::string, KeyValues *> &trees = ScreenResFileTrees();
	auto found = trees.find(name);
	if (found != trees.end())
		return found->second;
	auto *pTree = new KeyValues(name.c_str());
	// A failed load is kept as an empty tree, so the caller still gets a tree and the file isn't
	// tried again until the cache is cleared.
	if (!g_pFileSystem || !pTree->LoadFromFile(g_pFileSystem, name.c_str()))
		pTree->ClearChildren();
	trees.emplace(name, pTree);
	return pTree;
}

void ClearScreenResFiles()
{
	// The map holds plain pointers, so the trees must be destroyed before it is emptied.
	for (auto &[name, pTree] : ScreenResFileTrees())
		pTree->Destroy();
	ScreenResFileTrees().clear();
}

int ScreenResFileCount()
{
	return static_cast<int>(ScreenResFileTrees().size());
}
