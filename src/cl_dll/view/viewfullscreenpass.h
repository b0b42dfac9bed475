// What every screen-space pass does around its full-screen quads: identity
// matrices on the projection and view stacks while the quads are drawn, and
// the frame copied into a texture that materials then sample.
#pragma once

class IQMatRenderContext;
class IQMaterial;
class IQMaterialVar;
class IQTexture;
class ViewSetup;

// Pushes identity matrices on the projection and view stacks, and pops them
// when it goes.
class CFullScreenMatrices
{
public:
	explicit CFullScreenMatrices(IQMatRenderContext &context);
	~CFullScreenMatrices();
	CFullScreenMatrices(const CFullScreenMatrices &) = delete;
	CFullScreenMatrices &operator=(const CFullScreenMatrices &) = delete;

private:
	IQMatRenderContext &m_Context;
};

// The material system's render context; null without a material system.
IQMatRenderContext *PassRenderContext();
// Copies the current render target into the texture's target and makes that
// frame-buffer copy 0, which the next draws sample.
void CopyFrameInto(IQMatRenderContext &context, IQTexture *pTexture);
// A pass's material of the effects' texture group, complained of when missing;
// null when it is missing or the error material.
IQMaterial *FindPassMaterial(const char *pszName);
// The variable when the material has it (its file or a set made it), else null.
IQMaterialVar *FoundVar(IQMaterial *pMaterial, const char *pszName);
// One over the screen's width and height, for "pixel size" variables.
void BackBufferPixelSize(float (&flSize)[2]);
// As CopyFrameInto, from a 2-D view of the screen pushed for the copy: the
// copy then comes before what is drawn into render targets next, which the
// engine's views draw before the view they were opened in.
void CopyScreenInto(IQMatRenderContext &context, IQTexture *pTexture, const ViewSetup &view);
