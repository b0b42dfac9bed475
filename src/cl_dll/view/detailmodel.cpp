/*
 * Implements a detail object as a renderable without an entity. One of the two Init methods fills
 * it from a lump record, after which the detail object system sets its alpha, and for
 * screen-aligned objects its angles, as the view moves. The drawing methods read that state: alpha
 * decides whether the model is drawn and whether it counts as transparent. A sprite has no model,
 * so DrawModel draws nothing for it.
 */
#include "cl_dll/view/detailmodel.h"

#include "cl_dll/clientframework/clientengineservices.h"
#include "cl_dll/clientframework/clientmode/iclientmode.h"
#include "cl_dll/clientframework/leafsystem/clientleafsystem.h"
#include "cl_dll/view/detailobjectsystem.h"
#include "game_shared/studio/studiopose.h"
#include "interfaces/iqenginemodel.h"
#include "interfaces/iqmodelinfoclient.h"
#include "ostrum1/mathlib/matrix3x4.h"

#include <algorithm>

void CDetailModel::InitPlacement(const DetailObjectRecord_t &record)
{
	m_vecOrigin = record.m_vecOrigin;
	m_angAngles = record.m_angAngles;
	m_Color = record.m_Lighting;
	m_nFirstStyle = record.m_nFirstStyle;
	m_nStyleCount = record.m_nStyleCount;
	m_nOrientation = record.m_nOrientation;
	// Fully visible until the first fade pass reaches the object.
	m_nAlpha = 255;
}

void CDetailModel::InitModel(const DetailObjectRecord_t &record, const modeldata_t *pModel, int nModelIndex)
{
	InitPlacement(record);
	// The model may be null when its name was not loaded; the object then keeps its place in the
	// list but draws nothing.
	m_pModel = pModel;
	m_nModelIndex = nModelIndex;
	m_nType = DETAIL_TYPE_MODEL;
}

void CDetailModel::InitSprite(const DetailObjectRecord_t &record, bool bMirrored)
{
	InitPlacement(record);
	// For a sprite the dictionary index points into the sprite table, not the model table.
	m_nSpriteIndex = record.m_nDictIndex;
	m_flScale = record.m_flScale;
	m_nType = DETAIL_TYPE_SPRITE;
	m_bMirrored = bMirrored;
}

const CEntityHandleBase &CDetailModel::GetRefEHandle() const
{
	// Static because a reference is returned; all detail objects share this one default handle.
	static const CEntityHandleBase s_NoHandle;
	return s_NoHandle;
}

bool CDetailModel::ShouldDraw()
{
	return g_pClientMode && g_pClientMode->ShouldDrawDetailObjects();
}

bool CDetailModel::IsTransparent()
{
	// A partly faded model counts as transparent even if its material is opaque.
	return m_nAlpha < 255 || (m_pModel && g_pModelInfo && g_pModelInfo->IsTranslucent(m_pModel));
}

int CDetailModel::DrawModel(int nFlags)
{
	if (m_nAlpha == 0 || !m_pModel || !g_pModelRender)
		return 0;
	return g_pModelRender->DrawModel(nFlags, this, -1, m_nModelIndex, m_vecOrigin, m_angAngles);
}

void CDetailModel::GetColorModulation(float *pColor)
{
	DetailObjectSystem().GetDetailObjectLighting(*this, pColor);
}

bool CDetailModel::SetupBones(Matrix3x4 *pBoneToWorld, int nMaxBones, int, float)
{
	const StudioHeader_t *pHeader = m_pModel && g_pModelInfo ? g_pModelInfo->GetStudioModelHeader(m_pModel) : nullptr;
	if (!pHeader)
		return false;
	Matrix3x4 transform;
	AnglesOriginToMatrix3x4(m_angAngles, m_vecOrigin, transform);
	// Writes no more than the caller's nMaxBones. With a null pBoneToWorld nothing is written, yet
	// the call succeeds as long as the model has a studio header.
	const int nBones = std::min(Studio_PoseBoneCount(*pHeader), nMaxBones);
	for (int i = 0; pBoneToWorld && i < nBones; ++i)
		pBoneToWorld[i] = transform;
	return true;
}

void CDetailModel::GetRenderBounds(Vector &mins, Vector &maxs)
{
	const int nType = m_pModel && g_pModelInfo ? g_pModelInfo->GetModelType(m_pModel) : MODELKIND_NONE;
	if (nType == MODELKIND_STUDIO || nType == MODELKIND_BRUSH)
	{
		g_pModelInfo->GetModelRenderBounds(m_pModel, mins, maxs);
		return;
	}
	// Sprites and missing models end up here, with an empty box.
	mins.Init(0.0f, 0.0f, 0.0f);
	maxs.Init(0.0f, 0.0f, 0.0f);
}

void CDetailModel::GetRenderBoundsWorldspace(Vector &mins, Vector &maxs)
{
	ClientLeafSystem().ComputeDefaultWorldSpaceBounds(this, mins, maxs);
}
