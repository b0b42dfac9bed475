/*
 * Loads libraries from the executable's directory, diverts fatal errors and console output through
 * hooks, and runs child processes with their output collected. The hooks are set in constructors
 * and taken back in destructors, so they last as long as the object. Captured messages sit in one
 * global list, because the static Spew has no object to store them in; Text and TextOf join them
 * in order of arrival.
 */
#include "support/testsupport.h"
#include "support/processstreams.h"

#include "ostrum0/platform.h"

#include <cstdio>
#include <dlfcn.h>
#include <gtest/gtest.h>
#include <unistd.h>
#include <utility>

namespace testsupport
{
int CountOf(const std::string &text, const std::string &part)
{
	int count = 0;
	// "aa" in "aaaa" is found at 0 and 2, giving 2; an empty part gives 0, since its search would
	// never advance.
	for (size_t at = text.find(part); !part.empty() && at != std::string::npos; at = text.find(part, at + part.size()))
		++count;
	return count;
}

std::string BinDir()
{
	return Plat_GetExecutableDir();
}

CLoadedLibrary::CLoadedLibrary(const std::string &fileName)
	: m_pHandle(dlopen((BinDir() + "/" + fileName).c_str(), RTLD_NOW)), m_Factory(nullptr)
{
	if (!m_pHandle)
	{
		ADD_FAILURE() << "cannot load " << fileName << ": " << dlerror();
		return;
	}
	m_Factory = reinterpret_cast<InterfaceFactory>(dlsym(m_pHandle, CREATEINTERFACE_PROCNAME));
}

CLoadedLibrary::~CLoadedLibrary()
{
	if (m_pHandle)
		dlclose(m_pHandle);
}

namespace
{
[[noreturn]] void ThrowFatal(const char *pMsg)
{
	throw FatalError(pMsg);
}

std::vector<std::pair<SpewType_t, std::string>> *g_pCaptured = nullptr;
} // namespace

CFatalErrorTrap::CFatalErrorTrap()
{
	SetFatalErrorHandler(ThrowFatal);
}

CFatalErrorTrap::~CFatalErrorTrap()
{
	SetFatalErrorHandler(nullptr);
}

CSpewCapture::CSpewCapture() : m_Previous(GetSpewOutputFunc())
{
	g_pCaptured = new std::vector<std::pair<SpewType_t, std::string>>;
	SpewOutputFunc(Spew);
}

CSpewCapture::~CSpewCapture()
{
	// The previous hook goes back first, so no later message reaches the deleted list.
	SpewOutputFunc(m_Previous);
	delete g_pCaptured;
	g_pCaptured = nullptr;
}

SpewRetval_t CSpewCapture::Spew(SpewType_t type, const char *pMsg)
{
	g_pCaptured->emplace_back(type, pMsg);
	return SPEW_CONTINUE;
}

std::string CSpewCapture::Text() const
{
	std::string text;
	for (const auto &entry : *g_pCaptured)
		text += entry.second;
	return text;
}

std::string CSpewCapture::TextOf(SpewType_t type) const
{
	std::string text;
	for (const auto &entry : *g_pCaptured)
	{
		if (entry.first == type)
			text += entry.second;
	}
	return text;
}

ProcessResult RunProcess(const std::vector<std::string> &argv, const std::string &workingDir)
{
	int pipeFds[2];
	if (pipe(pipeFds) != 0)
		return {-1, "pipe failed"};

	int pid = -1;
	const bool bSpawned = SpawnProcess(argv, workingDir, pipeFds[1], pipeFds[1], {pipeFds[0]}, pid);
	// The parent's write end must be closed, or the read loop would never see end of file.
	close(pipeFds[1]);
	if (!bSpawned)
	{
		close(pipeFds[0]);
		return {-1, "spawn failed"};
	}

	ProcessResult result{-1, ""};
	char buffer[4096];
	ssize_t n;
	// Draining the pipe before waiting keeps a child with much output from blocking on a full
	// pipe.
	while ((n = read(pipeFds[0], buffer, sizeof(buffer))) > 0)
		result.m_Output.append(buffer, static_cast<size_t>(n));
	close(pipeFds[0]);
	result.m_nExitCode = WaitForExitCode(pid);
	return result;
}
} // namespace testsupport
