// CRenderContext: the process's one OpenGL 3.3 core context, on EGL's
// surfaceless platform (no window, no display server), made at its first use.
// CRenderScope holds it current on the calling thread.
#pragma once

#include <mutex>
#include <string>

class CRenderContext
{
public:
	static CRenderContext &Get();
	~CRenderContext();
	CRenderContext(const CRenderContext &) = delete;
	CRenderContext &operator=(const CRenderContext &) = delete;

	// Makes the context on the first call, from any thread; false when it
	// cannot be made (said once, in one line) and on every call after that.
	bool Available();
	// Why the context could not be made; empty while it can.
	const std::string &Failure();

private:
	friend class CRenderScope;
	CRenderContext() = default;
	void Create();
	bool CreateOnDisplay();

	std::once_flag m_Once;
	std::recursive_mutex m_Mutex;
	void *m_pDisplay = nullptr;
	void *m_pContext = nullptr;
	std::string m_strFailure;
};

// While it lives, the calling thread has the context current and no other
// thread has it; scopes nest. IsCurrent() is false where no context exists:
// there is no picture to draw then.
class CRenderScope
{
public:
	CRenderScope();
	~CRenderScope();
	CRenderScope(const CRenderScope &) = delete;
	CRenderScope &operator=(const CRenderScope &) = delete;

	bool IsCurrent() const { return m_bCurrent; }

private:
	bool m_bCurrent = false;
};
