/*
 * Creates one OpenGL context without a window and lends it to one thread at a time. The first
 * Available call runs Create once and leaves either m_pContext or m_strFailure set. CRenderScope
 * then locks the context's recursive mutex and makes the context current; a thread-local depth
 * lets nested scopes on the same thread skip the EGL calls, and the outermost one unbinds the
 * context again.
 */
#include "engine/render/rendercontext.h"

#include "ostrum0/dbg.h"

#include <EGL/egl.h>
#include <EGL/eglext.h>
#include <cstring>

namespace
{
// The nesting depth of CRenderScope on this thread.
thread_local int t_nScopeDepth = 0;

bool HasExtension(const char *pszExtensions, const char *pszName)
{
	if (!pszExtensions)
		return false;
	const size_t nLength = std::strlen(pszName);
	// Only whole words count: a search for "EGL_KHR_image" must not accept "EGL_KHR_image_base",
	// where the character after the match is '_' and not a space or the end.
	for (const char *p = std::strstr(pszExtensions, pszName); p; p = std::strstr(p + nLength, pszName))
	{
		const bool bStarts = p == pszExtensions || p[-1] == ' ';
		if (bStarts && (p[nLength] == ' ' || p[nLength] == '\0'))
			return true;
	}
	return false;
}

// Tries the core EGL 1.5 entry point first, then the one of the older extension.
EGLDisplay SurfacelessDisplay()
{
	auto pGetPlatformDisplay =
		reinterpret_cast<PFNEGLGETPLATFORMDISPLAYPROC>(eglGetProcAddress("eglGetPlatformDisplay"));
	if (pGetPlatformDisplay)
		return pGetPlatformDisplay(EGL_PLATFORM_SURFACELESS_MESA, EGL_DEFAULT_DISPLAY, nullptr);
	auto pGetPlatformDisplayExt =
		reinterpret_cast<PFNEGLGETPLATFORMDISPLAYEXTPROC>(eglGetProcAddress("eglGetPlatformDisplayEXT"));
	return pGetPlatformDisplayExt
			   ? pGetPlatformDisplayExt(EGL_PLATFORM_SURFACELESS_MESA, EGL_DEFAULT_DISPLAY, nullptr)
			   : EGL_NO_DISPLAY;
}
// Any configuration drawing with OpenGL: the context only ever draws into
// framebuffer objects, never into an EGL surface.
bool ChooseConfig(EGLDisplay pDisplay, EGLConfig &pConfig)
{
	// EGL asks for window support when EGL_SURFACE_TYPE is left out; 0 lifts that demand, which a
	// surfaceless display might not meet.
	const EGLint attributes[] = {EGL_RENDERABLE_TYPE, EGL_OPENGL_BIT, EGL_SURFACE_TYPE, 0, EGL_NONE};
	EGLint nConfigs = 0;
	return eglChooseConfig(pDisplay, attributes, &pConfig, 1, &nConfigs) && nConfigs > 0;
}
} // namespace

CRenderContext &CRenderContext::Get()
{
	static CRenderContext s_Context;
	return s_Context;
}

// The display stays initialised: terminating it would unload the driver,
// whose one-time allocations the leak checker would then report as ours.
CRenderContext::~CRenderContext()
{
	// A null m_pContext means that creation failed or was never tried.
	if (!m_pContext)
		return;
	eglMakeCurrent(m_pDisplay, EGL_NO_SURFACE, EGL_NO_SURFACE, EGL_NO_CONTEXT);
	eglDestroyContext(m_pDisplay, m_pContext);
	eglReleaseThread();
}

bool CRenderContext::Available()
{
	std::call_once(m_Once, [this] { Create(); });
	return m_pContext != nullptr;
}

const std::string &CRenderContext::Failure()
{
	// Makes sure the attempt has been made, so that an empty string does not merely mean "not
	// tried yet".
	Available();
	return m_strFailure;
}

void CRenderContext::Create()
{
	if (CreateOnDisplay())
		return;
	Warning("render: no OpenGL context (%s); no pictures are drawn\n", m_strFailure.c_str());
}

bool CRenderContext::CreateOnDisplay()
{
	// Without a display, EGL reports its client extensions, or null if it cannot; HasExtension
	// takes null as "not there".
	if (!HasExtension(eglQueryString(EGL_NO_DISPLAY, EGL_EXTENSIONS), "EGL_MESA_platform_surfaceless"))
	{
		m_strFailure = "EGL has no surfaceless platform";
		return false;
	}
	EGLDisplay pDisplay = SurfacelessDisplay();
	EGLint nMajor = 0, nMinor = 0;
	if (pDisplay == EGL_NO_DISPLAY || !eglInitialize(pDisplay, &nMajor, &nMinor))
	{
		m_strFailure = "the surfaceless EGL display does not initialise";
		return false;
	}
	// eglCreateContext makes a context for the API bound on this thread, which is OpenGL ES by
	// default, so this must come first.
	if (!eglBindAPI(EGL_OPENGL_API))
	{
		m_strFailure = "EGL offers no desktop OpenGL";
		return false;
	}
	// Creating a context with no configuration is allowed only with the extension tested here;
	// otherwise a real one has to be chosen.
	EGLConfig pConfig = EGL_NO_CONFIG_KHR;
	if (!HasExtension(eglQueryString(pDisplay, EGL_EXTENSIONS), "EGL_KHR_no_config_context") &&
		!ChooseConfig(pDisplay, pConfig))
	{
		m_strFailure = "EGL has no OpenGL configuration";
		return false;
	}
	const EGLint contextAttributes[] = {EGL_CONTEXT_MAJOR_VERSION,
										3,
										EGL_CONTEXT_MINOR_VERSION,
										3,
										EGL_CONTEXT_OPENGL_PROFILE_MASK,
										EGL_CONTEXT_OPENGL_CORE_PROFILE_BIT,
										EGL_NONE};
	EGLContext pContext = eglCreateContext(pDisplay, pConfig, EGL_NO_CONTEXT, contextAttributes);
	if (pContext == EGL_NO_CONTEXT)
	{
		m_strFailure = "EGL makes no OpenGL 3.3 core context";
		return false;
	}
	// Stored last, so a non-null m_pContext stands for a finished context.
	m_pDisplay = pDisplay;
	m_pContext = pContext;
	return true;
}

CRenderScope::CRenderScope()
{
	CRenderContext &context = CRenderContext::Get();
	if (!context.Available())
		return;
	// Each nested scope locks once more, and its destructor must unlock on the same thread.
	context.m_Mutex.lock();
	if (t_nScopeDepth == 0 &&
		!eglMakeCurrent(context.m_pDisplay, EGL_NO_SURFACE, EGL_NO_SURFACE, context.m_pContext))
	{
		context.m_Mutex.unlock();
		return;
	}
	++t_nScopeDepth;
	m_bCurrent = true;
}

CRenderScope::~CRenderScope()
{
	if (!m_bCurrent)
		return;
	CRenderContext &context = CRenderContext::Get();
	// The context is unbound before the mutex is released: EGL refuses to make it current on a
	// second thread while the first still has it.
	if (--t_nScopeDepth == 0)
		eglMakeCurrent(context.m_pDisplay, EGL_NO_SURFACE, EGL_NO_SURFACE, EGL_NO_CONTEXT);
	context.m_Mutex.unlock();
}
