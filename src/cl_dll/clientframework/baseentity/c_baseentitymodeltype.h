// The kind of a client entity's model as the engine's model information reports
// it, asked safely without a model or before the service is obtained.
#pragma once

#include "cl_dll/clientframework/clientengineservices.h"
#include "interfaces/iqmodelinfoclient.h"

// MODELKIND_NONE for no model, or while there is no model information.
inline int ClientModelType(const modeldata_t *pModel)
{
	return pModel && g_pModelInfo ? g_pModelInfo->GetModelType(pModel) : MODELKIND_NONE;
}
