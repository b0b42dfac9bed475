/*
 * Looks up the view's render targets by name and keeps each pointer until a material system
 * restore. A getter returns the kept pointer or searches, and the first successful search
 * registers a callback that clears the pointer on restore, so the next request searches again.
 * CopyFrameToFullFrameTexture builds on the full-frame getter to copy the current target and
 * register the copy.
 */
#include "cl_dll/view/rendertargets.h"

#include "cl_dll/clientframework/clientengineservices.h"
#include "interfaces/iqmaterialsystem.h"
#include "interfaces/iqmatrendercontext.h"

#include <cstdio>

namespace
{
constexpr int FULL_FRAME_TEXTURE_COUNT = 4;
constexpr int FULL_FRAME_NAME_SIZE = 256;

// One named target's handle, kept until the device is restored.
struct NamedTargetCache_t
{
	IQTexture *m_pTexture = nullptr;
	bool m_bRestoreHookAdded = false;
};

NamedTargetCache_t g_PowerOfTwoTarget;
NamedTargetCache_t g_CameraTarget;
NamedTargetCache_t g_ReflectionTarget;
NamedTargetCache_t g_RefractionTarget;
IQTexture *g_pFullFrameTextures[FULL_FRAME_TEXTURE_COUNT] = {};
bool g_bFullFrameRestoreHookAdded = false;

void ForgetCameraTarget()
{
	g_CameraTarget.m_pTexture = nullptr;
}

void ForgetReflectionTarget()
{
	g_ReflectionTarget.m_pTexture = nullptr;
}

void ForgetRefractionTarget()
{
	g_RefractionTarget.m_pTexture = nullptr;
}

// One callback clears all four entries, so the full-frame textures share a single hook flag.
void ForgetFullFrameTargets()
{
	for (IQTexture *&pTexture : g_pFullFrameTextures)
		pTexture = nullptr;
}

// The target's texture, the material system complaining when there is none.
IQTexture *FindNamedTargetTexture(const char *pszName)
{
	if (!g_pMaterialSystem)
		return nullptr;
	IQTexture *pTexture = g_pMaterialSystem->FindTexture(pszName, RENDER_TARGET_TEXTURE_GROUP, true);
	return pTexture && !pTexture->IsError() ? pTexture : nullptr;
}

// Hooks pForget to the material system's restore once, after the first
// lookup that found the target.
void HookTargetRestoreOnce(bool &bAdded, MaterialRestoreFunc_t pForget)
{
	// The flag is not reset when a target is forgotten: the callback stays registered, and a
	// second one would only repeat the work.
	if (bAdded || !g_pMaterialSystem)
		return;
	if (IQMatRenderContext *pContext = g_pMaterialSystem->GetRenderContext())
	{
		pContext->AddRestoreCallback(pForget);
		bAdded = true;
	}
}

IQTexture *CachedNamedTarget(NamedTargetCache_t &cache, const char *pszName, MaterialRestoreFunc_t pForget)
{
	if (cache.m_pTexture)
		return cache.m_pTexture;
	// A failed search leaves the pointer null, so the next request searches, and complains, again.
	cache.m_pTexture = FindNamedTargetTexture(pszName);
	if (cache.m_pTexture)
		HookTargetRestoreOnce(cache.m_bRestoreHookAdded, pForget);
	return cache.m_pTexture;
}
} // namespace

IQTexture *GetPowerOfTwoFB()
{
	return CachedNamedTarget(g_PowerOfTwoTarget, "_rt_PowerOfTwoFB", ReleasePowerOfTwoFB);
}

void ReleasePowerOfTwoFB()
{
	g_PowerOfTwoTarget.m_pTexture = nullptr;
}

IQTexture *GetCameraTexture()
{
	return CachedNamedTarget(g_CameraTarget, "_rt_Camera", ForgetCameraTarget);
}

IQTexture *GetFullFrameFrameBufferTexture(int n)
{
	// The range check comes before the array is indexed; -1 or 4 gives null.
	if (n < 0 || n >= FULL_FRAME_TEXTURE_COUNT)
		return nullptr;
	if (g_pFullFrameTextures[n])
		return g_pFullFrameTextures[n];
	char szName[FULL_FRAME_NAME_SIZE];
	// Texture 0 has no number in its name, while n = 2 gives "_rt_FullFrameFB2".
	if (n == 0)
		std::snprintf(szName, sizeof(szName), "_rt_FullFrameFB");
	else
		std::snprintf(szName, sizeof(szName), "_rt_FullFrameFB%d", n);
	g_pFullFrameTextures[n] = FindNamedTargetTexture(szName);
	if (g_pFullFrameTextures[n])
		HookTargetRestoreOnce(g_bFullFrameRestoreHookAdded, ForgetFullFrameTargets);
	return g_pFullFrameTextures[n];
}

IQTexture *GetWaterReflectionTexture()
{
	return CachedNamedTarget(g_ReflectionTarget, "_rt_WaterReflection", ForgetReflectionTarget);
}

IQTexture *GetWaterRefractionTexture()
{
	return CachedNamedTarget(g_RefractionTarget, "_rt_WaterRefraction", ForgetRefractionTarget);
}

void CopyFrameToFullFrameTexture(int n)
{
	IQTexture *pTexture = GetFullFrameFrameBufferTexture(n);
	if (!pTexture || !g_pMaterialSystem)
		return;
	IQMatRenderContext *pContext = g_pMaterialSystem->GetRenderContext();
	if (!pContext)
		return;
	// The copy goes by the texture's name and comes first, so slot n is pointed at a texture that
	// already has this frame's copy requested.
	pContext->CopyRenderTargetToTexture(pTexture->GetName());
	pContext->SetFrameBufferCopyTexture(pTexture->GetName(), n);
}
