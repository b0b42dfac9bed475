// CGameModule: one library the host loads from its own directory ("server.so",
// "client.so") and the factory it exports.
#pragma once

#include "ostrum1/interface/interface.h"

#include <string>

class CGameModule
{
public:
	explicit CGameModule(const char *pszFileName) : m_pszFileName(pszFileName) {}
	~CGameModule() { Unload(); }
	CGameModule(const CGameModule &) = delete;
	CGameModule &operator=(const CGameModule &) = delete;

	// Loads the library from the directory; false with the loader's reason in Error().
	bool Load(const std::string &dir);
	void Unload();

	const char *FileName() const { return m_pszFileName; }
	const std::string &Path() const { return m_Path; }
	const std::string &LoadError() const { return m_LoadError; }
	InterfaceFactory Factory() const { return m_Factory; }
	bool IsLoaded() const { return m_pModule != nullptr; }

	// Asks the library for an interface by version name; null when it has none.
	void *GetInterface(const char *pszVersion) const;

private:
	const char *m_pszFileName;
	std::string m_Path;
	std::string m_LoadError;
	CLoadedModule *m_pModule = nullptr;
	InterfaceFactory m_Factory = nullptr;
};
