// The panel meta-class manager: panels made by a data-defined name. Libraries
// install panel types (a factory per type name) when they load; definition
// files such as "scripts/qgui_screens.txt" declare meta classes, each a block
// naming its panel type in "type" and carrying the keys that configure the
// panel; client code asks for a panel of a meta class and hands it back when
// done.
#pragma once

#include "interfaces/qguihandles.h"

#include <map>
#include <string>
#include <strings.h>

class KeyValues;

namespace qgui
{
class Panel;
}

// Makes the panels of one installed type.
class IPanelFactory
{
public:
	// A new panel of the meta class from its definition block under the parent
	// (0 for none), or null when it cannot be made.
	virtual qgui::Panel *Create(const char *pszMetaClassName, KeyValues *pKeyValues, void *pInitData,
								HPanel parent) = 0;

protected:
	~IPanelFactory() = default;
};

// The factory of panels of class T, built with (parent, meta-class name) and
// set up by T::InitFromScript(block, init data); a panel whose set-up fails is
// deleted.
template <class T, class InitData> class CPanelFactory final : public IPanelFactory
{
public:
	qgui::Panel *Create(const char *pszMetaClassName, KeyValues *pKeyValues, void *pInitData, HPanel parent) override
	{
		T *pPanel = new T(nullptr, pszMetaClassName);
		if (parent)
			pPanel->SetParentHandle(parent);
		if (pPanel->InitFromScript(pKeyValues, static_cast<InitData *>(pInitData)))
			return pPanel;
		delete pPanel;
		return nullptr;
	}
};

class IPanelMetaClassMgr
{
public:
	// Reads the file's meta classes; those of an earlier read of the same file
	// are dropped first.
	virtual void LoadMetaClassDefinitionFile(const char *pszFileName) = 0;
	// The type's factory under its name in lower case.
	virtual void InstallPanelType(const char *pszTypeName, IPanelFactory *pFactory) = 0;
	// A new panel of that meta class at the sort order as its z position; null
	// for an unknown class or a panel its factory refuses. With a chain key
	// name, every block of the definition that holds a key of that name falls
	// back on that key's block for the keys it lacks (an empty name is none).
	virtual qgui::Panel *CreatePanelMetaClass(const char *pszMetaClassName, int nSortOrder, void *pInitData,
											  HPanel parent, const char *pszChainKeyName = nullptr) = 0;
	// Deletes a panel the manager made; nothing for null.
	virtual void DestroyPanelMetaClass(qgui::Panel *pPanel) = 0;
	virtual ~IPanelMetaClassMgr() = default;
};

class CPanelMetaClassMgrImp final : public IPanelMetaClassMgr
{
public:
	CPanelMetaClassMgrImp();
	~CPanelMetaClassMgrImp() override;
	CPanelMetaClassMgrImp(const CPanelMetaClassMgrImp &) = delete;
	CPanelMetaClassMgrImp &operator=(const CPanelMetaClassMgrImp &) = delete;

	void LoadMetaClassDefinitionFile(const char *pszFileName) override;
	void InstallPanelType(const char *pszTypeName, IPanelFactory *pFactory) override;
	qgui::Panel *CreatePanelMetaClass(const char *pszMetaClassName, int nSortOrder, void *pInitData, HPanel parent,
									  const char *pszChainKeyName = nullptr) override;
	void DestroyPanelMetaClass(qgui::Panel *pPanel) override;

private:
	struct CaselessLess_t
	{
		bool operator()(const std::string &a, const std::string &b) const
		{
			return strcasecmp(a.c_str(), b.c_str()) < 0;
		}
	};
	struct MetaClassRecord_t
	{
		std::string m_strType;
		std::string m_strFile;
		KeyValues *m_pKeyValues = nullptr;
	};

	// Enters one meta class of the file; false, with the reason printed, when
	// the name is taken or its type is missing or unknown.
	bool ParseMetaClass(const std::string &strFile, const char *pszName, KeyValues *pBlock);
	// Drops the meta classes read from that file, and the file's tree.
	void ForgetFile(const std::string &strFile);

	std::map<std::string, IPanelFactory *, CaselessLess_t> m_PanelTypes;
	std::map<std::string, MetaClassRecord_t, CaselessLess_t> m_MetaClasses;
	std::map<std::string, KeyValues *, CaselessLess_t> m_Files;
};

// The client's one manager, made on first use.
IPanelMetaClassMgr *GetPanelMetaClassMgr();
