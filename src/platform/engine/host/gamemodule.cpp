/*
 * Loads a shared library and keeps its handle and factory as a pair: a successful Load sets both,
 * a failed one leaves both null with the reason in the error text.
 */
#include "engine/host/gamemodule.h"

#include <dlfcn.h>
#include <sys/stat.h>

bool CGameModule::Load(const std::string &dir)
{
	Unload();
	m_Path = dir + "/" + m_pszFileName;

	struct stat info;
	if (stat(m_Path.c_str(), &info) != 0)
	{
		m_LoadError = "no such file";
		return false;
	}

	m_pModule = LoadModule(m_Path.c_str());
	if (!m_pModule)
	{
		// dlerror clears its message once asked, so it is called a single time and the pointer
		// kept.
		const char *pszReason = dlerror();
		m_LoadError = pszReason ? pszReason : "the loader refused it";
		return false;
	}

	m_Factory = GetModuleFactory(m_pModule);
	if (!m_Factory)
	{
		m_LoadError = "it exports no " CREATEINTERFACE_PROCNAME;
		Unload();
		return false;
	}
	m_LoadError.clear();
	return true;
}

void CGameModule::Unload()
{
	UnloadModule(m_pModule);
	m_pModule = nullptr;
	m_Factory = nullptr;
}

void *CGameModule::GetInterface(const char *pszVersion) const
{
	return m_Factory ? m_Factory(pszVersion, nullptr) : nullptr;
}
