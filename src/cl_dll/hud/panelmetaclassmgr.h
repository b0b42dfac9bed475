// The panel meta-class manager: panels made by meta-class name from the
// definitions of key-value files ("scripts/qgui_screens.txt"). Each sub-block
// of such a file's root is a meta class whose "type" names a panel type a
// library installed with its factory; a creation hands the meta class's block
// to that factory. The classes asked for are remembered (each level's screen
// panels ask again, so past the cap the older half goes).
#pragma once

#include <map>
#include <string>
#include <vector>

class KeyValues;

namespace qgui
{
class Panel;
}

// Makes the panels of one installed type.
class IPanelFactory
{
public:
	// A new panel of the meta class from its definition block, or null when
	// it cannot be made.
	virtual qgui::Panel *Create(const char *pszMetaClassName, KeyValues *pKeyValues, void *pInitData,
								qgui::Panel *pParent) = 0;

protected:
	~IPanelFactory() = default;
};

// The factory of panels of class T, built with (parent, meta-class name) and
// set up by T::InitFromScript(block, init data); a panel whose set-up fails is
// deleted.
template <class T, class InitData> class CPanelFactory final : public IPanelFactory
{
public:
	qgui::Panel *Create(const char *pszMetaClassName, KeyValues *pKeyValues, void *pInitData,
						qgui::Panel *pParent) override
	{
		T *pPanel = new T(pParent, pszMetaClassName);
		if (pPanel->InitFromScript(pKeyValues, static_cast<InitData *>(pInitData)))
			return pPanel;
		delete pPanel;
		return nullptr;
	}
};

class CPanelMetaClassMgr
{
public:
	CPanelMetaClassMgr() = default;
	CPanelMetaClassMgr(const CPanelMetaClassMgr &) = delete;
	CPanelMetaClassMgr &operator=(const CPanelMetaClassMgr &) = delete;

	// Reads the file's meta classes; a file read before is read again.
	void LoadMetaClassDefinitionFile(const char *pszFileName);
	// Forgets every meta class and the files' trees (client shutdown).
	void UnloadMetaClassDefinitionFiles();
	// The type's factory under its name (matched without regard to case).
	void InstallPanelType(const char *pszTypeName, IPanelFactory *pFactory);
	// A new panel of that meta class with the sort order; null for an unknown
	// class or a panel its factory refuses.
	qgui::Panel *CreatePanelMetaClass(const char *pszMetaClassName, int nSortOrder, void *pInitData = nullptr,
									  qgui::Panel *pParent = nullptr);
	void DestroyPanelMetaClass(qgui::Panel *pPanel);

	const std::vector<std::string> &RequestedClasses() const { return m_Requested; }

private:
	struct MetaClassRecord_t
	{
		std::string m_strType;
		std::string m_strFile;
		KeyValues *m_pKeyValues = nullptr;
	};

	// Drops the meta classes read from that file, and the file's tree.
	void ForgetFile(const std::string &strFile);

	std::map<std::string, IPanelFactory *> m_PanelTypes;
	std::map<std::string, MetaClassRecord_t> m_MetaClasses;
	std::map<std::string, KeyValues *> m_Files;
	std::vector<std::string> m_Requested;
};

CPanelMetaClassMgr &PanelMetaClassMgr();
