#include "engine/services/modelinfo.h"

#include "engine/level/hostlevel.h"
#include "ostrum1/interface/interface.h"

EXPOSE_SINGLE_INTERFACE(CModelInfo, IQModelInfoServer, QMODELINFOSERVER_INTERFACE_VERSION);

const model_t *CModelInfo::GetModel(int modelIndex)
{
	return HostLevel().Models().Get(modelIndex);
}

int CModelInfo::GetModelIndex(const char *pszName) const
{
	return HostLevel().Models().FindIndex(pszName);
}

const char *CModelInfo::GetModelName(const model_t *pModel) const
{
	return pModel ? pModel->m_Name.c_str() : "?";
}

int CModelInfo::GetModelType(const model_t *pModel) const
{
	return pModel ? pModel->m_nType : MODTYPE_BAD;
}

void CModelInfo::GetModelBounds(const model_t *pModel, Vector &mins, Vector &maxs) const
{
	mins = pModel ? pModel->m_vecMins : Vector(0.0f, 0.0f, 0.0f);
	maxs = pModel ? pModel->m_vecMaxs : Vector(0.0f, 0.0f, 0.0f);
}
