/*
 * Pairs each reference added to a texture with one drop, whether the texture was passed in or made
 * here as a render target.
 */
#include "cl_dll/view/texturereference.h"

#include "cl_dll/clientframework/clientengineservices.h"
#include "interfaces/iqmaterialsystem.h"
#include "interfaces/iqmatrendercontext.h"

void CTextureReference::Init(IQTexture *pTexture)
{
	Shutdown();
	m_pTexture = pTexture;
	if (m_pTexture)
		m_pTexture->IncrementReferenceCount();
}

void CTextureReference::InitRenderTarget(const char *pszName, int nWidth, int nHeight, int nSizeMode,
										 int nImageFormat, int nDepthMode)
{
	// Drops the old texture before the target is made, so a refused target leaves the holder
	// empty.
	Shutdown();
	if (!g_pMaterialSystem ||
		!g_pMaterialSystem->GetRenderContext()->CreateRenderTarget(pszName, nWidth, nHeight, nSizeMode, nImageFormat,
																	nDepthMode))
		return;
	// The material system hands the target's texture out without a reference.
	Init(g_pMaterialSystem->FindTexture(pszName, RENDER_TARGET_TEXTURE_GROUP, true));
}

int CTextureReference::Shutdown()
{
	if (!m_pTexture)
		return 0;
	const int nReferencesLeft = m_pTexture->DecrementReferenceCount();
	// Clearing the pointer keeps a second Shutdown from dropping the reference twice.
	m_pTexture = nullptr;
	return nReferencesLeft;
}
