#include "support/testsupport.h"

#include "ostrum0/platform.h"

#include <cstdio>
#include <dlfcn.h>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>
#include <utility>

extern char **environ;

namespace testsupport
{
int CountOf(const std::string &text, const std::string &part)
{
	int count = 0;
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

	posix_spawn_file_actions_t actions;
	posix_spawn_file_actions_init(&actions);
	posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
	posix_spawn_file_actions_adddup2(&actions, pipeFds[1], STDOUT_FILENO);
	posix_spawn_file_actions_adddup2(&actions, pipeFds[1], STDERR_FILENO);
	posix_spawn_file_actions_addclose(&actions, pipeFds[0]);
	if (!workingDir.empty())
		posix_spawn_file_actions_addchdir_np(&actions, workingDir.c_str());

	std::vector<char *> args;
	for (const std::string &arg : argv)
		args.push_back(const_cast<char *>(arg.c_str()));
	args.push_back(nullptr);

	pid_t pid;
	int spawned = posix_spawn(&pid, args[0], &actions, nullptr, args.data(), environ);
	posix_spawn_file_actions_destroy(&actions);
	close(pipeFds[1]);
	if (spawned != 0)
	{
		close(pipeFds[0]);
		return {-1, "spawn failed"};
	}

	ProcessResult result{-1, ""};
	char buffer[4096];
	ssize_t n;
	while ((n = read(pipeFds[0], buffer, sizeof(buffer))) > 0)
		result.m_Output.append(buffer, static_cast<size_t>(n));
	close(pipeFds[0]);

	int status = 0;
	waitpid(pid, &status, 0);
	result.m_nExitCode = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
	return result;
}
} // namespace testsupport
