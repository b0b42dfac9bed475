/*
 * Turns definition files into named recipes for panels and builds panels from them. Panel types
 * have to be installed before a file is loaded, because a block whose type is unknown is rejected
 * at parsing. Each accepted block becomes a record pointing into its file's key-value tree; the
 * manager keeps the tree and must drop the records before destroying it. Creation goes from
 * meta-class name to record, from the record's type to a factory, and hands that factory the
 * block.
 */
#include "cl_dll/hud/panelmetaclassmgr.h"

#include "cl_dll/clientframework/clientengineservices.h"
#include "interfaces/iqfilesystem.h"
#include "ostrum0/dbg.h"
#include "ostrum1/keyvalues/keyvalues.h"

#include "qgui2/controls/panel.h"

#include <algorithm>
#include <cctype>

namespace panelmetaclasses
{
std::string LowerCaseName(const char *pszName)
{
	// The unsigned char parameter matters: tolower is undefined for negative values other than
	// EOF.
	std::string name = pszName ? pszName : "";
	std::transform(name.begin(), name.end(), name.begin(),
				   [](unsigned char ch) { return static_cast<char>(std::tolower(ch)); });
	return name;
}

// Every block of the definition holding a key of that name (the block itself
// and, at any depth, each sub-block with keys of its own) falls back on that
// key's block.
void ChainBlocks(KeyValues *pBlock, const char *pszChainKeyName)
{
	if (KeyValues *pChain = pBlock->FindKey(pszChainKeyName))
		pBlock->SetChain(pChain);
	for (KeyValues *pSub = pBlock->GetFirstSubKey(); pSub; pSub = pSub->GetNextKey())
	{
		// Sub-keys without keys of their own are plain values and need no fallback.
		if (pSub->GetFirstSubKey())
			ChainBlocks(pSub, pszChainKeyName);
	}
}
} // namespace panelmetaclasses

CPanelMetaClassMgrImp::CPanelMetaClassMgrImp() = default;

CPanelMetaClassMgrImp::~CPanelMetaClassMgrImp()
{
	// Records point into the trees, so they go before the trees are destroyed.
	m_MetaClasses.clear();
	for (auto &[file, pTree] : m_Files)
		pTree->Destroy();
}

void CPanelMetaClassMgrImp::ForgetFile(const std::string &strFile)
{
	auto found = m_Files.find(strFile);
	if (found == m_Files.end())
		return;
	// erase returns the following iterator, which keeps the walk valid while records are removed.
	// This must finish before the tree below is destroyed.
	for (auto it = m_MetaClasses.begin(); it != m_MetaClasses.end();)
		it = strcasecmp(it->second.m_strFile.c_str(), strFile.c_str()) == 0 ? m_MetaClasses.erase(it) : std::next(it);
	found->second->Destroy();
	m_Files.erase(found);
}

bool CPanelMetaClassMgrImp::ParseMetaClass(const std::string &strFile, const char *pszName, KeyValues *pBlock)
{
	// Names are shared across files and the first definition wins. Reloading a file does not
	// collide with itself, because ForgetFile has already removed its records.
	if (m_MetaClasses.contains(pszName))
	{
		Warning("Meta class %s duplicately defined (file %s)\n", pszName, strFile.c_str());
		return false;
	}
	const char *pszType = pBlock->GetString("type", nullptr);
	if (!pszType || !*pszType)
	{
		Warning("Unable to find type of meta class %s in file %s\n", pszName, strFile.c_str());
		return false;
	}
	if (!m_PanelTypes.contains(pszType))
	{
		Warning("Type %s of meta class %s undefined!\n", pszType, pszName);
		return false;
	}
	// The type is stored in lower case, the form InstallPanelType uses for its keys. The block is
	// borrowed from the file's tree, not copied.
	m_MetaClasses[pszName] = MetaClassRecord_t{panelmetaclasses::LowerCaseName(pszType), strFile, pBlock};
	return true;
}

void CPanelMetaClassMgrImp::LoadMetaClassDefinitionFile(const char *pszFileName)
{
	const std::string file = pszFileName ? pszFileName : "";
	// The old definitions go before the new ones are read, so a reload that fails leaves none from
	// this file.
	ForgetFile(file);
	auto *pTree = new KeyValues(file.c_str());
	m_Files[file] = pTree;
	if (!g_pFileSystem || !pTree->LoadFromFile(g_pFileSystem, file.c_str()))
	{
		Warning("Couldn't find metaclass definition file %s\n", file.c_str());
		// The map entry is removed along with the tree, so the destructor cannot destroy it a
		// second time.
		m_Files.erase(file);
		pTree->Destroy();
		return;
	}
	bool bErrors = false;
	for (KeyValues *pKey = pTree->GetFirstSubKey(); pKey; pKey = pKey->GetNextKey())
	{
		// A rejected block is only reported; the remaining blocks still load and the tree is kept.
		if (ParseMetaClass(file, pKey->GetName(), pKey))
			continue;
		Warning("MetaClass missing for %s\n", pKey->GetName());
		bErrors = true;
	}
	if (bErrors)
		Warning("Detected one or more errors parsing %s\n", file.c_str());
}

void CPanelMetaClassMgrImp::InstallPanelType(const char *pszTypeName, IPanelFactory *pFactory)
{
	// Installing a name again replaces its factory, also for meta classes already loaded, since
	// the factory is looked up at each creation. Only the pointer is stored, so the factory must
	// outlive its use here.
	m_PanelTypes[panelmetaclasses::LowerCaseName(pszTypeName)] = pFactory;
}

qgui::Panel *CPanelMetaClassMgrImp::CreatePanelMetaClass(const char *pszMetaClassName, int nSortOrder,
														  void *pInitData, HPanel parent,
														  const char *pszChainKeyName)
{
	const std::string name = pszMetaClassName ? pszMetaClassName : "";
	auto found = m_MetaClasses.find(name);
	if (found == m_MetaClasses.end())
		return nullptr;
	auto type = m_PanelTypes.find(found->second.m_strType);
	if (type == m_PanelTypes.end() || !type->second)
		return nullptr;
	KeyValues *pBlock = found->second.m_pKeyValues;
	// An empty key name would find the block itself and chain it to itself.
	if (pszChainKeyName && *pszChainKeyName)
		panelmetaclasses::ChainBlocks(pBlock, pszChainKeyName);
	// The factory receives the stored block itself. Loading the file again destroys that block, so
	// a pointer to it must not be used after a reload.
	qgui::Panel *pPanel = type->second->Create(name.c_str(), pBlock, pInitData, parent);
	if (pPanel)
		pPanel->SetZPos(nSortOrder);
	return pPanel;
}

void CPanelMetaClassMgrImp::DestroyPanelMetaClass(qgui::Panel *pPanel)
{
	// Deleting null does nothing, so a null panel is accepted.
	delete pPanel;
}

IPanelMetaClassMgr *GetPanelMetaClassMgr()
{
	// Constructed on the first call; every caller shares this one manager.
	static CPanelMetaClassMgrImp s_Manager;
	return &s_Manager;
}
