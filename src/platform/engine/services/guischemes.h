// CGuiSchemes: the host's "QGUI_Scheme010": scheme files read as key-value
// trees through the file system, one per tag, kept until the host ends.
#pragma once

#include "interfaces/iqguischeme.h"

#include <memory>
#include <string>
#include <vector>

class IQFileSystem;
class KeyValues;

class CGuiSchemes final : public IQGuiScheme
{
public:
	CGuiSchemes();
	~CGuiSchemes();

	HScheme LoadSchemeFromFile(const char *pszFileName, const char *pszTag) override;
	HScheme GetScheme(const char *pszTag) override;
	const char *GetResourceString(HScheme scheme, const char *pszKeyPath) override;

	void SetFileSystem(IQFileSystem *pFileSystem) { m_pFileSystem = pFileSystem; }

private:
	struct Scheme_t
	{
		std::string m_Tag;
		KeyValues *m_pTree;
	};

	IQFileSystem *m_pFileSystem = nullptr;
	// Scheme n is handle n + 1.
	std::vector<Scheme_t> m_Schemes;
};

CGuiSchemes &GuiSchemes();
