// Helpers the tests share: where the built binaries are, loading a built library
// as the engine would, capturing console output and catching fatal errors.
#pragma once

#include "ostrum0/dbg.h"
#include "ostrum1/interface/interface.h"

#include <stdexcept>
#include <string>
#include <vector>

namespace testsupport
{
// The directory of the test executable, which is where every built binary lives.
std::string BinDir();

// A built library opened with dlopen for the length of a test.
class CLoadedLibrary
{
public:
	explicit CLoadedLibrary(const std::string &fileName);
	~CLoadedLibrary();
	CLoadedLibrary(const CLoadedLibrary &) = delete;
	CLoadedLibrary &operator=(const CLoadedLibrary &) = delete;

	InterfaceFactory Factory() const { return m_Factory; }
	template <typename T> T *Get(const char *pszVersion) const
	{
		return static_cast<T *>(m_Factory ? m_Factory(pszVersion, nullptr) : nullptr);
	}

private:
	void *m_pHandle;
	InterfaceFactory m_Factory;
};

// Thrown in place of the process ending when Error is called inside a
// CFatalErrorTrap.
struct FatalError : std::runtime_error
{
	using std::runtime_error::runtime_error;
};

class CFatalErrorTrap
{
public:
	CFatalErrorTrap();
	~CFatalErrorTrap();
};

// Collects everything spewed while it lives.
class CSpewCapture
{
public:
	CSpewCapture();
	~CSpewCapture();
	std::string Text() const;
	std::string TextOf(SpewType_t type) const;

private:
	static SpewRetval_t Spew(SpewType_t type, const char *pMsg);
	SpewOutputFunc_t m_Previous;
};

// How many times the part stands in the text, counted without overlaps.
int CountOf(const std::string &text, const std::string &part);

// Runs a program, returns its exit code and everything it printed on stdout and stderr.
struct ProcessResult
{
	int m_nExitCode;
	std::string m_Output;
};
ProcessResult RunProcess(const std::vector<std::string> &argv, const std::string &workingDir = "");
} // namespace testsupport
