/*
 * Shared helpers for passes that draw over the whole screen: identity matrices for the length of a
 * scope, copies of the frame into a texture, and lookups that give null for what is not found. A
 * pass takes its context from PassRenderContext and hands it to the others.
 */
#include "cl_dll/view/viewfullscreenpass.h"

#include "cl_dll/clientframework/clientengineservices.h"
#include "interfaces/iqengineclient.h"
#include "interfaces/iqenginerenderview.h"
#include "interfaces/iqmaterialsystem.h"
#include "interfaces/iqmatrendercontext.h"

namespace
{
constexpr MatrixStack_t FULL_SCREEN_STACKS[] = {MATRIX_STACK_PROJECTION, MATRIX_STACK_VIEW};
} // namespace

CFullScreenMatrices::CFullScreenMatrices(IQMatRenderContext &context) : m_Context(context)
{
	for (MatrixStack_t eStack : FULL_SCREEN_STACKS)
	{
		m_Context.SelectMatrixStack(eStack);
		m_Context.PushMatrix();
		m_Context.LoadIdentity();
	}
}

// Pops one matrix from each stack, so pushes made within the scope must be balanced by then. The
// view stack is left selected, whichever was selected before.
CFullScreenMatrices::~CFullScreenMatrices()
{
	for (MatrixStack_t eStack : FULL_SCREEN_STACKS)
	{
		m_Context.SelectMatrixStack(eStack);
		m_Context.PopMatrix();
	}
}

IQMatRenderContext *PassRenderContext()
{
	return g_pMaterialSystem ? g_pMaterialSystem->GetRenderContext() : nullptr;
}

void CopyFrameInto(IQMatRenderContext &context, IQTexture *pTexture)
{
	context.CopyRenderTargetToTexture(pTexture->GetName());
	context.SetFrameBufferCopyTexture(pTexture->GetName(), 0);
}

IQMaterial *FindPassMaterial(const char *pszName)
{
	IQMaterial *pMaterial = g_pMaterialSystem->FindMaterial(pszName, "ClientEffect textures", true);
	// A failed lookup can also yield the error material, so both cases become null.
	return pMaterial && !pMaterial->IsErrorMaterial() ? pMaterial : nullptr;
}

IQMaterialVar *FoundVar(IQMaterial *pMaterial, const char *pszName)
{
	bool bFound = false;
	IQMaterialVar *pVar = pMaterial->FindVar(pszName, &bFound, false);
	return bFound ? pVar : nullptr;
}

void BackBufferPixelSize(float (&flSize)[2])
{
	int nWidth = 0;
	int nHeight = 0;
	if (g_pEngineClient)
		g_pEngineClient->GetScreenSize(nWidth, nHeight);
	// An unknown screen size gives 0 rather than a division by zero.
	flSize[0] = nWidth > 0 ? 1.0f / static_cast<float>(nWidth) : 0.0f;
	flSize[1] = nHeight > 0 ? 1.0f / static_cast<float>(nHeight) : 0.0f;
}

void CopyScreenInto(IQMatRenderContext &context, IQTexture *pTexture, const ViewSetup &view)
{
	if (!g_pRenderView)
	{
		CopyFrameInto(context, pTexture);
		return;
	}
	// Works on a copy with both clears off, as a clear here would wipe the frame about to be
	// copied.
	ViewSetup screen = view;
	screen.m_bClearColor = false;
	screen.m_bClearDepth = false;
	g_pRenderView->PushView2D(screen, 0, "");
	CopyFrameInto(context, pTexture);
	g_pRenderView->PopView();
}
