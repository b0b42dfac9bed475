#include "cl_dll/view/viewdebugviews.h"

#include "cl_dll/clientframework/clientengineservices.h"
#include "cl_dll/clientframework/shadows/clientshadowmgr.h"
#include "cl_dll/view/rendertargets.h"
#include "cl_dll/view/viewpostprocessconvars.h"
#include "interfaces/imaterialsystemhardwareconfig.h"
#include "interfaces/iqmaterialsystem.h"
#include "interfaces/iqmatrendercontext.h"
#include "ostrum1/convar/convar.h"

#include <cstdint>
#include <iterator>

namespace
{
ConVar mat_yuv("mat_yuv", "0");
ConVar mat_hsv("mat_hsv", "0");
ConVar cl_drawshadowtexture("cl_drawshadowtexture", "0", FCVAR_CHEAT);
ConVar cl_drawmaterial("cl_drawmaterial", "", FCVAR_CHEAT, "Draw a particular material over the frame");
ConVar mat_showwatertextures("mat_showwatertextures", "0", FCVAR_CHEAT);
ConVar mat_wateroverlaysize("mat_wateroverlaysize", "128");
ConVar mat_showframebuffertexture("mat_showframebuffertexture", "0", FCVAR_CHEAT);
ConVar mat_framebuffercopyoverlaysize("mat_framebuffercopyoverlaysize", "128");
ConVar mat_showcamerarendertarget("mat_showcamerarendertarget", "0", FCVAR_CHEAT);
ConVar mat_camerarendertargetoverlaysize("mat_camerarendertargetoverlaysize", "128", FCVAR_CHEAT);

constexpr const char *DEBUG_VIEW_TEXTURE_GROUP = "Other textures";
// The shader support levels the colour-space views need.
constexpr int DEBUG_VIEW_YUV_SUPPORT_LEVEL = 80;
constexpr int DEBUG_VIEW_HSV_SUPPORT_LEVEL = 90;
// The bloom buffer views, by "mat_bloom" from 2 on: the material and the
// bloom target it shows. The view renderer makes those targets at its start,
// after the material files have been written against the targets there from
// the material system's start, so the views point the material's base texture
// at the target each time; the first shows the frame copy its file names.
struct BloomBufferView_t
{
	const char *m_pszMaterial;
	const char *m_pszTarget;
};
constexpr int DEBUG_VIEW_FIRST_BLOOM_VIEW = 2;
constexpr BloomBufferView_t DEBUG_VIEW_BLOOM_VIEWS[] = {
	{"debug/showdestalpha", nullptr},
	{"debug/showdestalpha_blurred", "_rt_QuarterFrame1"},
	{"debug/showblurredcolor", "_rt_QuarterFrame0"},
	{"debug/showdestalphatimescolor_blurred", "_rt_QuarterFrame0"},
};
constexpr int DEBUG_VIEW_BLOOM_VIEW_COUNT = static_cast<int>(std::size(DEBUG_VIEW_BLOOM_VIEWS));
// Where "cl_drawmaterial" puts the material's top-left corner.
constexpr float DEBUG_VIEW_MATERIAL_CORNER = 100.0f;
// The overlays' texture coordinates run from half a texel of a 256-texel
// side (1/512) to one and that half texel.
constexpr float DEBUG_VIEW_TEXEL_LOW = 0.001953125f;
constexpr float DEBUG_VIEW_TEXEL_HIGH = 1.001953125f;
constexpr uint32_t DEBUG_VIEW_WHITE = 0xFFFFFFFFu;

// Texture coordinates of a quad's corners, in the order top-left, top-right,
// bottom-right, bottom-left.
using QuadTexCoords_t = float[4][2];
constexpr QuadTexCoords_t DEBUG_VIEW_WHOLE_TEXTURE = {{0.0f, 0.0f}, {1.0f, 0.0f}, {1.0f, 1.0f}, {0.0f, 1.0f}};
constexpr QuadTexCoords_t DEBUG_VIEW_UPRIGHT = {{DEBUG_VIEW_TEXEL_LOW, DEBUG_VIEW_TEXEL_LOW},
												{DEBUG_VIEW_TEXEL_HIGH, DEBUG_VIEW_TEXEL_LOW},
												{DEBUG_VIEW_TEXEL_HIGH, DEBUG_VIEW_TEXEL_HIGH},
												{DEBUG_VIEW_TEXEL_LOW, DEBUG_VIEW_TEXEL_HIGH}};
// The reflection is drawn upside down.
constexpr QuadTexCoords_t DEBUG_VIEW_UPSIDE_DOWN = {{DEBUG_VIEW_TEXEL_LOW, DEBUG_VIEW_TEXEL_HIGH},
													{DEBUG_VIEW_TEXEL_HIGH, DEBUG_VIEW_TEXEL_HIGH},
													{DEBUG_VIEW_TEXEL_HIGH, DEBUG_VIEW_TEXEL_LOW},
													{DEBUG_VIEW_TEXEL_LOW, DEBUG_VIEW_TEXEL_LOW}};

// The material of the name when it is there; null for a missing one.
IQMaterial *DebugViewMaterial(const char *pszName, bool bComplain)
{
	IQMaterial *pMaterial = g_pMaterialSystem->FindMaterial(pszName, DEBUG_VIEW_TEXTURE_GROUP, bComplain);
	return pMaterial && !pMaterial->IsErrorMaterial() ? pMaterial : nullptr;
}

int DebugViewSupportLevel()
{
	return g_pMaterialSystemHardwareConfig ? g_pMaterialSystemHardwareConfig->GetDXSupportLevel() : 0;
}

void DrawDebugViewScreenQuad(IQMatRenderContext &context, const char *pszMaterial)
{
	if (IQMaterial *pMaterial = DebugViewMaterial(pszMaterial, true))
		context.DrawScreenSpaceQuad(pMaterial);
}

// The frame copied into full-frame texture 0, seen through the material.
void DrawFrameThrough(IQMatRenderContext &context, const char *pszMaterial)
{
	CopyFrameToFullFrameTexture(0);
	DrawDebugViewScreenQuad(context, pszMaterial);
}

// One white quad of the material from (x0, y0) to (x1, y1) in screen pixels,
// its corners written counter-clockwise as the screen shows them (top-left,
// bottom-left, bottom-right, top-right), so that it faces the viewer.
void DrawDebugViewQuad(IQMatRenderContext &context, IQMaterial *pMaterial, float x0, float y0, float x1, float y1,
					   const QuadTexCoords_t &texCoords)
{
	context.Bind(pMaterial);
	IQMesh *pMesh = context.GetDynamicMesh();
	if (!pMesh)
		return;
	const float corners[4][2] = {{x0, y0}, {x0, y1}, {x1, y1}, {x1, y0}};
	// The texture coordinates of those corners.
	constexpr int CORNER_TEXCOORD[4] = {0, 3, 2, 1};
	pMesh->SetPrimitive(MESH_PRIMITIVE_QUADS);
	MeshLock_t lock;
	pMesh->Lock(4, 0, lock);
	if (lock.m_nVertexCount < 4)
	{
		pMesh->Unlock(0, 0);
		return;
	}
	for (int i = 0; i < 4; ++i)
	{
		auto *pPosition = reinterpret_cast<float *>(reinterpret_cast<char *>(lock.m_pPosition) +
													 i * lock.m_nPositionStride);
		pPosition[0] = corners[i][0];
		pPosition[1] = corners[i][1];
		pPosition[2] = 0.0f;
		if (lock.m_pColour)
			*reinterpret_cast<uint32_t *>(reinterpret_cast<char *>(lock.m_pColour) + i * lock.m_nColourStride) =
				DEBUG_VIEW_WHITE;
		if (lock.m_pTexCoord[0])
		{
			auto *pTexCoord = reinterpret_cast<float *>(reinterpret_cast<char *>(lock.m_pTexCoord[0]) +
														 i * lock.m_nTexCoordStride[0]);
			pTexCoord[0] = texCoords[CORNER_TEXCOORD[i]][0];
			pTexCoord[1] = texCoords[CORNER_TEXCOORD[i]][1];
		}
	}
	pMesh->Unlock(4, 0);
	pMesh->Draw();
}

// A square overlay of the material at the top-left corner of the screen.
void DrawDebugViewOverlay(IQMatRenderContext &context, const char *pszMaterial, float flSize)
{
	if (IQMaterial *pMaterial = DebugViewMaterial(pszMaterial, true))
		DrawDebugViewQuad(context, pMaterial, 0.0f, 0.0f, flSize, flSize, DEBUG_VIEW_UPRIGHT);
}

// Points the material's base texture at the render target; false when the
// target or the variable is not there.
bool ShowTargetThrough(IQMaterial &material, const char *pszTarget)
{
	IQTexture *pTarget = g_pMaterialSystem->FindTexture(pszTarget, RENDER_TARGET_TEXTURE_GROUP, false);
	bool bFound = false;
	IQMaterialVar *pBaseTexture = material.FindVar("$basetexture", &bFound, false);
	if (!pTarget || pTarget->IsError() || !pBaseTexture || !bFound)
		return false;
	pBaseTexture->SetTextureValue(pTarget);
	return true;
}

// The buffers are the bloom pass's frame copies: shown where frames can be
// copied.
void DrawBloomBufferView(IQMatRenderContext &context)
{
	const int nView = mat_bloom.GetInt() - DEBUG_VIEW_FIRST_BLOOM_VIEW;
	if (nView < 0 || nView >= DEBUG_VIEW_BLOOM_VIEW_COUNT || !g_pMaterialSystemHardwareConfig ||
		!g_pMaterialSystemHardwareConfig->SupportsFrameCopies())
		return;
	const BloomBufferView_t &view = DEBUG_VIEW_BLOOM_VIEWS[nView];
	IQMaterial *pMaterial = DebugViewMaterial(view.m_pszMaterial, true);
	if (pMaterial && (!view.m_pszTarget || ShowTargetThrough(*pMaterial, view.m_pszTarget)))
		context.DrawScreenSpaceQuad(pMaterial);
}

// The mapping size of a material: its base texture's; false without one.
bool DebugViewMappingSize(IQMaterial &material, float &flWidth, float &flHeight)
{
	const char *pszTexture = material.GetVariableText("$basetexture");
	if (!pszTexture || !*pszTexture)
		return false;
	IQTexture *pTexture = g_pMaterialSystem->FindTexture(pszTexture, DEBUG_VIEW_TEXTURE_GROUP, false);
	if (!pTexture || pTexture->IsError())
		return false;
	flWidth = static_cast<float>(pTexture->GetActualWidth());
	flHeight = static_cast<float>(pTexture->GetActualHeight());
	return true;
}

void DrawNamedMaterial(IQMatRenderContext &context)
{
	const char *pszName = cl_drawmaterial.GetString();
	if (!pszName || !*pszName)
		return;
	IQMaterial *pMaterial = DebugViewMaterial(pszName, false);
	float flWidth = 0.0f;
	float flHeight = 0.0f;
	if (!pMaterial || !DebugViewMappingSize(*pMaterial, flWidth, flHeight))
		return;
	DrawDebugViewQuad(context, pMaterial, DEBUG_VIEW_MATERIAL_CORNER, DEBUG_VIEW_MATERIAL_CORNER,
					  DEBUG_VIEW_MATERIAL_CORNER + flWidth, DEBUG_VIEW_MATERIAL_CORNER + flHeight,
					  DEBUG_VIEW_WHOLE_TEXTURE);
}

void DrawWaterTextures(IQMatRenderContext &context)
{
	const float flSize = mat_wateroverlaysize.GetFloat();
	if (IQMaterial *pReflect = DebugViewMaterial("debug/debugreflect", true))
		DrawDebugViewQuad(context, pReflect, 0.0f, 0.0f, flSize, flSize, DEBUG_VIEW_UPSIDE_DOWN);
	if (IQMaterial *pRefract = DebugViewMaterial("debug/debugrefract", true))
		DrawDebugViewQuad(context, pRefract, flSize, 0.0f, 2.0f * flSize, flSize, DEBUG_VIEW_UPRIGHT);
}
} // namespace

void DrawRendererDebugViews(int nViewWidth, int nViewHeight)
{
	IQMatRenderContext *pContext = g_pMaterialSystem ? g_pMaterialSystem->GetRenderContext() : nullptr;
	if (!pContext)
		return;
	if (mat_yuv.GetBool() && DebugViewSupportLevel() >= DEBUG_VIEW_YUV_SUPPORT_LEVEL)
		DrawFrameThrough(*pContext, "debug/yuv");
	if (mat_hsv.GetBool() && DebugViewSupportLevel() >= DEBUG_VIEW_HSV_SUPPORT_LEVEL)
		DrawFrameThrough(*pContext, "debug/hsv");
	DrawBloomBufferView(*pContext);
	if (cl_drawshadowtexture.GetBool())
		ClientShadowMgr().RenderShadowTexture(nViewWidth, nViewHeight);
	DrawNamedMaterial(*pContext);
	if (mat_showwatertextures.GetBool())
		DrawWaterTextures(*pContext);
	if (mat_showcamerarendertarget.GetBool())
		DrawDebugViewOverlay(*pContext, "debug/debugcamerarendertarget",
							 mat_camerarendertargetoverlaysize.GetFloat());
	if (mat_showframebuffertexture.GetBool())
		DrawDebugViewOverlay(*pContext, "debug/debugfbtexture", mat_framebuffercopyoverlaysize.GetFloat());
}
