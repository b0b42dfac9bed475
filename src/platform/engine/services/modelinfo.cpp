#include "engine/services/modelinfo.h"

#include "engine/level/hostlevel.h"
#include "ostrum0/dbg.h"
#include "ostrum1/interface/interface.h"
#include "ostrum1/mathlib/matrix3x4.h"

#include <algorithm>
#include <cmath>

namespace
{
CModelInfo g_ModelInfo;

const ModelAttachment_t *FindAttachmentRecord(const modeldata_t *pModel, int attachment)
{
	if (!pModel || attachment < 0 || attachment >= static_cast<int>(pModel->m_Attachments.size()))
		return nullptr;
	return &pModel->m_Attachments[attachment];
}
} // namespace

PUBLISH_INTERFACE_OBJECT(CModelInfo, IQModelInfoServer, QMODELINFOSERVER_INTERFACE_VERSION, g_ModelInfo);
PUBLISH_INTERFACE_OBJECT(CModelInfo, IQModelInfoClient, QMODELINFOCLIENT_INTERFACE_VERSION, g_ModelInfo);

CModelInfo &ModelInfo()
{
	return g_ModelInfo;
}

const modeldata_t *CModelInfo::GetModel(int modelIndex)
{
	return HostLevel().Models().Get(modelIndex);
}

int CModelInfo::GetModelIndex(const char *pszName) const
{
	return HostLevel().Models().FindIndex(pszName);
}

const char *CModelInfo::GetModelName(const modeldata_t *pModel) const
{
	return pModel ? pModel->m_Name.c_str() : "?";
}

int CModelInfo::GetModelType(const modeldata_t *pModel) const
{
	return pModel ? pModel->m_nType : MODTYPE_BAD;
}

void CModelInfo::GetModelBounds(const modeldata_t *pModel, Vector &mins, Vector &maxs) const
{
	mins = pModel ? pModel->m_vecMins : Vector(0.0f, 0.0f, 0.0f);
	maxs = pModel ? pModel->m_vecMaxs : Vector(0.0f, 0.0f, 0.0f);
}

float CModelInfo::GetModelRadius(const modeldata_t *pModel) const
{
	if (!pModel)
		return 0.0f;
	// The farthest corner of the bounds from the model's origin.
	Vector farthest;
	for (int axis = 0; axis < 3; ++axis)
		farthest[axis] = std::max(std::fabs(pModel->m_vecMins[axis]), std::fabs(pModel->m_vecMaxs[axis]));
	return farthest.Length();
}

void CModelInfo::GetModelRenderBounds(const modeldata_t *pModel, Vector &mins, Vector &maxs) const
{
	// Models are drawn as far as they collide: the host knows no other bounds.
	GetModelBounds(pModel, mins, maxs);
}

int CModelInfo::GetAttachmentCount(const modeldata_t *pModel) const
{
	return pModel ? static_cast<int>(pModel->m_Attachments.size()) : 0;
}

const char *CModelInfo::GetAttachmentName(const modeldata_t *pModel, int attachment) const
{
	const ModelAttachment_t *pAttachment = FindAttachmentRecord(pModel, attachment);
	return pAttachment ? pAttachment->m_Name.c_str() : nullptr;
}

bool CModelInfo::GetAttachmentLocalMatrix(const modeldata_t *pModel, int attachment, Matrix3x4 &local) const
{
	const ModelAttachment_t *pAttachment = FindAttachmentRecord(pModel, attachment);
	if (!pAttachment)
		return false;
	local = pAttachment->m_matLocal;
	return true;
}

const void *CModelInfo::GetStudioModelImage(const modeldata_t *pModel, size_t *pnBytes)
{
	if (pnBytes)
		*pnBytes = 0;
	if (!pModel || pModel->m_nType != MODTYPE_STUDIO)
		return nullptr;
	auto found = m_Images.find(pModel->m_Name);
	if (found == m_Images.end())
	{
		std::vector<unsigned char> image;
		if (pModel->m_pStudio)
			image = pModel->m_pStudio->Image();
		else
			Warning("Model %s: no image for the client: the model was not loaded\n", pModel->m_Name.c_str());
		found = m_Images.emplace(pModel->m_Name, std::move(image)).first;
	}
	if (found->second.empty())
		return nullptr;
	if (pnBytes)
		*pnBytes = found->second.size();
	return found->second.data();
}

const StudioHeader_t *CModelInfo::GetStudioHeader(const modeldata_t *pModel) const
{
	return pModel && pModel->m_pStudio ? &pModel->m_pStudio->Header() : nullptr;
}

const char *CModelInfo::GetModelKeyValueText(const modeldata_t *pModel) const
{
	const StudioHeader_t *pHeader = GetStudioHeader(pModel);
	return pHeader ? pHeader->KeyValueText() : nullptr;
}

const char *CModelInfo::GetCollisionText(const modeldata_t *pModel) const
{
	if (!pModel || !pModel->m_pStudio || pModel->m_pStudio->CollisionText().empty())
		return nullptr;
	return pModel->m_pStudio->CollisionText().c_str();
}
