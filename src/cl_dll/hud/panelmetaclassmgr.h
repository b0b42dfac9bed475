// The panel meta-class manager: in-world screen panels made by class name from
// the definitions of "scripts/qgui_screens.txt". No screen panel classes exist
// yet, so this first form remembers the files it is asked to load and the
// classes asked for (each level's screen panels ask again, so past the cap the
// older half goes), and answers every creation with none.
#pragma once

#include <string>
#include <vector>

namespace qgui
{
class Panel;
}

class CPanelMetaClassMgr
{
public:
	void LoadMetaClassDefinitionFile(const char *pszFileName);
	// A new panel of that meta-class with the sort order; null for an unknown class.
	qgui::Panel *CreatePanelMetaClass(const char *pszMetaClassName, int nSortOrder);
	void DestroyPanelMetaClass(qgui::Panel *pPanel);

	const std::vector<std::string> &LoadedFiles() const { return m_LoadedFiles; }
	const std::vector<std::string> &RequestedClasses() const { return m_Requested; }

private:
	std::vector<std::string> m_LoadedFiles;
	std::vector<std::string> m_Requested;
};

CPanelMetaClassMgr &PanelMetaClassMgr();
