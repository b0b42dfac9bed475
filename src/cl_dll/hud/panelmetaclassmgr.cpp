#include "cl_dll/hud/panelmetaclassmgr.h"

#include "cl_dll/clientframework/clientengineservices.h"
#include "game_shared/keptrecords.h"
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
	std::string name = pszName ? pszName : "";
	std::transform(name.begin(), name.end(), name.begin(),
				   [](unsigned char ch) { return static_cast<char>(std::tolower(ch)); });
	return name;
}
} // namespace panelmetaclasses

void CPanelMetaClassMgr::UnloadMetaClassDefinitionFiles()
{
	m_MetaClasses.clear();
	for (auto &[file, pTree] : m_Files)
		pTree->Destroy();
	m_Files.clear();
}

void CPanelMetaClassMgr::ForgetFile(const std::string &strFile)
{
	for (auto it = m_MetaClasses.begin(); it != m_MetaClasses.end();)
		it = it->second.m_strFile == strFile ? m_MetaClasses.erase(it) : std::next(it);
	auto found = m_Files.find(strFile);
	if (found == m_Files.end())
		return;
	found->second->Destroy();
	m_Files.erase(found);
}

void CPanelMetaClassMgr::LoadMetaClassDefinitionFile(const char *pszFileName)
{
	const std::string file = pszFileName ? pszFileName : "";
	ForgetFile(file);
	auto *pTree = new KeyValues(file.c_str());
	if (!g_pFileSystem || !pTree->LoadFromFile(g_pFileSystem, file.c_str()))
	{
		Warning("Couldn't find metaclass definition file %s\n", file.c_str());
		pTree->Destroy();
		return;
	}
	m_Files[file] = pTree;
	bool bErrors = false;
	for (KeyValues *pBlock = pTree->GetFirstBlock(); pBlock; pBlock = pBlock->GetNextBlock())
	{
		const char *pszName = pBlock->GetName();
		if (m_MetaClasses.contains(pszName))
		{
			Warning("Meta class %s duplicately defined (file %s)\n", pszName, file.c_str());
			bErrors = true;
			continue;
		}
		const char *pszType = pBlock->GetString("type", nullptr);
		if (!pszType || !*pszType)
		{
			Warning("Unable to find type of meta class %s in file %s\n", pszName, file.c_str());
			bErrors = true;
			continue;
		}
		const std::string type = panelmetaclasses::LowerCaseName(pszType);
		if (!m_PanelTypes.contains(type))
		{
			Warning("Type %s of meta class %s undefined!\n", pszType, pszName);
			bErrors = true;
			continue;
		}
		m_MetaClasses[pszName] = MetaClassRecord_t{type, file, pBlock};
	}
	if (bErrors)
		Warning("Detected one or more errors parsing %s\n", file.c_str());
}

void CPanelMetaClassMgr::InstallPanelType(const char *pszTypeName, IPanelFactory *pFactory)
{
	if (pFactory)
		m_PanelTypes[panelmetaclasses::LowerCaseName(pszTypeName)] = pFactory;
}

qgui::Panel *CPanelMetaClassMgr::CreatePanelMetaClass(const char *pszMetaClassName, int nSortOrder, void *pInitData,
													   qgui::Panel *pParent)
{
	const std::string name = pszMetaClassName ? pszMetaClassName : "";
	KeepRecord(m_Requested, name);
	auto found = m_MetaClasses.find(name);
	if (found == m_MetaClasses.end())
	{
		Warning("MetaClass missing for %s\n", name.c_str());
		return nullptr;
	}
	auto type = m_PanelTypes.find(found->second.m_strType);
	if (type == m_PanelTypes.end())
		return nullptr;
	qgui::Panel *pPanel = type->second->Create(name.c_str(), found->second.m_pKeyValues, pInitData, pParent);
	if (pPanel)
		pPanel->SetZPos(nSortOrder);
	return pPanel;
}

void CPanelMetaClassMgr::DestroyPanelMetaClass(qgui::Panel *pPanel)
{
	delete pPanel;
}

CPanelMetaClassMgr &PanelMetaClassMgr()
{
	static CPanelMetaClassMgr s_Manager;
	return s_Manager;
}
