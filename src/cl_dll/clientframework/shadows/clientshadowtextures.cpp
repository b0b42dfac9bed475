// Drawing the silhouettes into the atlas: the visible silhouette shadows,
// largest on screen first, get their pictures redrawn while the frame's limit
// lasts; the rest show the blob until their turn comes.
#include "cl_dll/clientframework/baseentity/c_baseentity.h"
#include "cl_dll/clientframework/baseentity/c_baseentitymodeltype.h"
#include "cl_dll/clientframework/clientengineservices.h"
#include "cl_dll/clientframework/entitylist/cliententitylist.h"
#include "cl_dll/clientframework/leafsystem/clientleafsystem.h"
#include "cl_dll/clientframework/shadows/clientshadowconvars.h"
#include "cl_dll/clientframework/shadows/clientshadowmgr.h"
#include "cl_dll/clientframework/shadows/visibleshadowlist.h"
#include "interfaces/globalvars.h"
#include "interfaces/iqenginemodel.h"
#include "interfaces/iqenginerenderview.h"
#include "interfaces/iqmaterialsystem.h"
#include "interfaces/iqmatrendercontext.h"
#include "ostrum0/vprof.h"
#include "ostrum1/mathlib/angleconversion.h"

#include <string>
#include <vector>

namespace
{
constexpr unsigned short BLOB_USER_DATA = 0xFFFF;
// The depth range of the atlas's orthographic view.
constexpr double ATLAS_ORTHO_NEAR = -9999.0;
constexpr double ATLAS_ORTHO_FAR = 0.0;

// What the atlas drawing changes, kept to be put back afterwards.
struct SavedDrawing_t
{
	int m_Viewport[4] = {0, 0, 0, 0};
	std::string m_RenderTarget;
};

// Pushes one projection and one view matrix, which RestoreDrawing pops again. The view stack stays
// selected on return, and UpdateShadowTexture relies on that when it loads each shadow's
// world-to-texture matrix. The projection spans 0 to 1 both ways to match that matrix.
SavedDrawing_t SetAtlasDrawing(IQMatRenderContext &context)
{
	SavedDrawing_t saved;
	context.GetViewport(saved.m_Viewport[0], saved.m_Viewport[1], saved.m_Viewport[2], saved.m_Viewport[3]);
	context.SetClearColour(255, 255, 255, 0);
	context.SelectMatrixStack(MATRIX_STACK_PROJECTION);
	context.PushMatrix();
	context.LoadIdentity();
	context.Scale(1.0f, -1.0f, 1.0f);
	context.Ortho(0.0, 0.0, 1.0, 1.0, ATLAS_ORTHO_NEAR, ATLAS_ORTHO_FAR);
	context.SelectMatrixStack(MATRIX_STACK_VIEW);
	context.PushMatrix();
	saved.m_RenderTarget = context.GetRenderTarget();
	context.SetRenderTarget(SHADOW_ATLAS_TARGET_NAME);
	return saved;
}

// Undoes SetAtlasDrawing and must follow it once on the same context, or the matrix stacks go out
// of step. The clear colour was not saved: it becomes black, whatever it was.
void RestoreDrawing(IQMatRenderContext &context, const SavedDrawing_t &saved)
{
	context.SetRenderTarget(saved.m_RenderTarget.c_str());
	context.SelectMatrixStack(MATRIX_STACK_PROJECTION);
	context.PopMatrix();
	context.SelectMatrixStack(MATRIX_STACK_VIEW);
	context.PopMatrix();
	context.SetViewport(saved.m_Viewport[0], saved.m_Viewport[1], saved.m_Viewport[2], saved.m_Viewport[3]);
	context.SetClearColour(0, 0, 0);
}

// The leaves as the leaf system takes them; leaves past its range are dropped.
std::vector<unsigned short> LeafSystemLeaves(int nLeafCount, const int *pLeaves)
{
	std::vector<unsigned short> leaves;
	leaves.reserve(nLeafCount > 0 ? static_cast<size_t>(nLeafCount) : 0);
	for (int i = 0; pLeaves && i < nLeafCount; ++i)
	{
		// A bare cast would turn leaf 70000 into leaf 4464, so of the leaves 5, -1 and 70000 only
		// 5 is kept.
		if (pLeaves[i] >= 0 && pLeaves[i] < 0xFFFF)
			leaves.push_back(static_cast<unsigned short>(pLeaves[i]));
	}
	return leaves;
}
} // namespace

// Half the diagonal of the shadow bounds is the radius, so the sphere holds the box however it is
// turned. Bounds of (-16, -16, 0) to (16, 16, 72) give a radius of about 42.5 round a local centre
// of (0, 0, 36). Receiver culling measures casters and receivers alike with it.
void CClientShadowMgr::CasterBoundingSphere(IClientRenderable &renderable, Vector &centre, float &flRadius)
{
	Vector mins(0.0f, 0.0f, 0.0f), maxs(0.0f, 0.0f, 0.0f);
	renderable.GetShadowRenderBounds(mins, maxs, ClientShadowMgr().ShadowKind(renderable.GetShadowHandle()));
	flRadius = (maxs - mins).Length() * 0.5f;
	const Vector localCentre = (mins + maxs) * 0.5f;
	Vector forward, right, up;
	AnglesToVectors(renderable.GetDrawAngles(), &forward, &right, &up);
	// Local y points left, hence the right vector is subtracted.
	centre = renderable.GetDrawOrigin() + forward * localCentre.x - right * localCentre.y + up * localCentre.z;
}

void CClientShadowMgr::ComputeShadowTextures(int nLeafCount, const int *pLeaves)
{
	PROFILE_SCOPE_IN_GROUP("CClientShadowMgr::ComputeShadowTextures", "Shadow Rendering");
	IQMatRenderContext *pContext = g_pMaterialSystem ? g_pMaterialSystem->GetRenderContext() : nullptr;
	// Without its target the atlas has nowhere to be drawn.
	if (!m_bRenderToTextureActive || !r_shadows.GetBool() || !pContext || !ShadowAtlasTexture())
		return;
	CVisibleShadowList &visible = VisibleShadowList();
	visible.Clear();
	const std::vector<unsigned short> leaves = LeafSystemLeaves(nLeafCount, pLeaves);
	ClientLeafSystem().EnumerateShadowsInLeaves(static_cast<int>(leaves.size()), leaves.data(), &visible);
	if (visible.Count() == 0)
		return;
	visible.SortByArea();
	m_nMaxRenderedShadows = r_shadowmaxrendered.GetInt();
	// The atlas tells by this number which fragments the current frame has already taken, so it
	// must be set before the loop.
	m_ShadowAtlas.SetFrame(g_pFrameState ? g_pFrameState->m_nFrameCount : 0);

	const SavedDrawing_t saved = SetAtlasDrawing(*pContext);
	if (m_bClearAtlas)
	{
		pContext->SetViewport(0, 0, CShadowTextureAtlas::ATLAS_SIZE, CShadowTextureAtlas::ATLAS_SIZE);
		pContext->Clear(true, false);
		m_bClearAtlas = false;
	}
	// Only updates that drew a studio model count against the limit; a picture that still holds,
	// or a brush model alone, costs nothing. With a limit of 2 and the largest shadow's picture
	// still good, the next two may be redrawn, and the rest turn to blobs even if their pictures
	// are good.
	int nDrawn = 0;
	for (int i = 0; i < visible.Count(); ++i)
	{
		if (nDrawn < m_nMaxRenderedShadows)
			nDrawn += UpdateShadowTexture(*pContext, visible.SortedShadow(i), visible.SortedArea(i)) ? 1 : 0;
		else
			FallBackToBlob(visible.SortedShadow(i));
	}
	RestoreDrawing(*pContext, saved);
}

// Returns whether a studio model was drawn, not whether the shadow has a picture to show. The
// handle must name a live shadow.
bool CClientShadowMgr::UpdateShadowTexture(IQMatRenderContext &context, ClientShadowHandle_t handle, float flArea)
{
	ShadowRecord_t &record = *m_Shadows.Find(handle);
	const bool bUsingBlob = (record.m_nFlags & SHADOWREC_USING_BLOB) != 0;
	// Back from the blob: the silhouette's materials, and its clip planes, which the blob had dropped.
	if (bUsingBlob && g_pShadowMgr)
	{
		g_pShadowMgr->SetShadowMaterials(record.m_hEngineShadow, m_RenderShadow, m_RenderModelShadow, handle);
		HandCasterClipPlanes(record);
	}
	const bool bDirty = (record.m_nFlags & SHADOWREC_TEXTURE_DIRTY) != 0;
	const bool bNewFragment = m_ShadowAtlas.UseTexture(record.m_hAtlasTexture, bDirty, flArea);
	TextureRect_t rect;
	if (!m_ShadowAtlas.GetTextureRect(record.m_hAtlasTexture, rect))
	{
		// No fragment was free this frame: there is no picture to show.
		record.m_nFlags &= ~SHADOWREC_USING_BLOB;
		// The flag had to be cleared first: FallBackToBlob does nothing while it is set, yet the
		// silhouette materials may have been put back above.
		FallBackToBlob(handle);
		return false;
	}
	// The picture in the fragment still holds. Only a shadow back from the blob needs its
	// rectangle again, since the blob had set it to the whole texture.
	if (!bNewFragment && !bDirty)
	{
		if (bUsingBlob)
			SetTextureRectFromFragment(record);
		record.m_nFlags &= ~SHADOWREC_USING_BLOB;
		return false;
	}
	C_BaseEntity *pOwner = ClientEntityList().GetBaseEntityFromHandle(record.m_hEntity);
	bool bDrewStudioModel = false;
	if (pOwner)
	{
		context.SetViewport(rect.x, rect.y, rect.width, rect.height);
		// The viewport is set first to keep this to the shadow's own fragment, which may still
		// hold the picture of an earlier holder.
		context.Clear(true, false);
		if (g_pShadowMgr)
			context.LoadMatrix(g_pShadowMgr->ShadowProjection(record.m_hEngineShadow).m_WorldToTexture);
		bDrewStudioModel = DrawCasterHierarchy(*pOwner, record, false);
	}
	// An animating caster stays dirty, so its picture is redrawn at each update.
	if (!(record.m_nFlags & SHADOWREC_ANIMATING))
		record.m_nFlags &= ~SHADOWREC_TEXTURE_DIRTY;
	SetTextureRectFromFragment(record);
	record.m_nFlags &= ~SHADOWREC_USING_BLOB;
	return bDrewStudioModel;
}

// Draws the caster and then, by recursion, what is attached to it. A blob caster ends its branch,
// children included; one that casts nothing is passed over, but its children are still drawn. True
// means that a studio model was drawn at this level or below.
bool CClientShadowMgr::DrawCasterHierarchy(IClientRenderable &renderable, const ShadowRecord_t &record, bool bChild)
{
	IClientUnknown *pUnknown = renderable.GetIClientUnknown();
	C_BaseEntity *pEntity = pUnknown ? pUnknown->GetBaseEntity() : nullptr;
	const ShadowType_t ownKind = pEntity ? pEntity->ShadowCastType() : SHADOWTYPE_SILHOUETTE;
	if (ownKind == SHADOWTYPE_BLOB)
		return false;
	bool bDrewStudioModel = false;
	if (ownKind != SHADOWTYPE_NONE)
	{
		const int nModelType = ClientModelType(renderable.GetModel());
		// The record's flag describes the root alone, so a child's kind is read from its own
		// model.
		const bool bBrush = bChild ? nModelType == MODELKIND_BRUSH : (record.m_nFlags & SHADOWREC_BRUSH_MODEL) != 0;
		const bool bStudio = bChild ? nModelType == MODELKIND_STUDIO : !bBrush;
		if (bStudio && g_pModelRender)
			bDrewStudioModel = g_pModelRender->DrawModelShadow(&renderable, renderable.GetRenderBody()) != 0;
		else if (bBrush && g_pRenderView)
			g_pRenderView->DrawBrushModelShadow(&renderable);
	}
	for (C_BaseEntity *pChild = pEntity ? pEntity->FirstMoveChild() : nullptr; pChild;
		 pChild = pChild->NextMovePeer())
	{
		if (DrawCasterHierarchy(*pChild, record, true))
			bDrewStudioModel = true;
	}
	return bDrewStudioModel;
}

void CClientShadowMgr::SetTextureRectFromFragment(const ShadowRecord_t &record)
{
	TextureRect_t rect;
	if (!g_pShadowMgr || !m_ShadowAtlas.GetTextureRect(record.m_hAtlasTexture, rect))
		return;
	// Half a texel inside each edge, so that no neighbour's pixels are sampled.
	constexpr float flTexel = 1.0f / static_cast<float>(CShadowTextureAtlas::ATLAS_SIZE);
	// A fragment at x 64 and 64 wide is sampled from 64.5 over 63 texels, ending at 127.5, the
	// centre of its last texel.
	g_pShadowMgr->SetShadowTextureRect(record.m_hEngineShadow, (static_cast<float>(rect.x) + 0.5f) * flTexel,
									   (static_cast<float>(rect.y) + 0.5f) * flTexel,
									   static_cast<float>(rect.width - 1) * flTexel,
									   static_cast<float>(rect.height - 1) * flTexel);
}

// The atlas fragment is not given up here, so the picture can be shown again without a redraw if
// it is still there when the shadow's turn comes.
void CClientShadowMgr::FallBackToBlob(ClientShadowHandle_t handle)
{
	ShadowRecord_t &record = *m_Shadows.Find(handle);
	if (record.m_nFlags & SHADOWREC_USING_BLOB)
		return;
	if (g_pShadowMgr)
	{
		g_pShadowMgr->SetShadowMaterials(record.m_hEngineShadow, m_SimpleShadow, m_SimpleShadow, BLOB_USER_DATA);
		g_pShadowMgr->SetShadowTextureRect(record.m_hEngineShadow, 0.0f, 0.0f, 1.0f, 1.0f);
		g_pShadowMgr->ClearExtraClipPlanes(record.m_hEngineShadow);
	}
	record.m_nFlags |= SHADOWREC_USING_BLOB;
}
