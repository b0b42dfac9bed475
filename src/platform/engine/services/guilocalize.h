// CGuiLocalize: the host's "QGUI_Localize003": the tokens of the language
// files added, a later file's text replacing an earlier one's.
#pragma once

#include "interfaces/iqguilocalize.h"
#include "qstdlib/caseinsensitiveless.h"

#include <map>
#include <string>

class IQFileSystem;

class CGuiLocalize final : public IQGuiLocalize
{
public:
	bool AddFile(const char *pszFileName) override;
	const char *Find(const char *pszToken) override;

	void SetFileSystem(IQFileSystem *pFileSystem) { m_pFileSystem = pFileSystem; }

private:
	IQFileSystem *m_pFileSystem = nullptr;
	std::map<std::string, std::string, CaseInsensitiveLess> m_Tokens;
};

CGuiLocalize &GuiLocalize();
