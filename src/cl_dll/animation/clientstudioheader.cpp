/*
 * Looks up a model's studio header through the engine's model information, testing the model's
 * type first so that only a studio model reaches the header call.
 */
#include "cl_dll/animation/clientstudioheader.h"

#include "cl_dll/clientframework/baseentity/c_baseentity.h"
#include "cl_dll/clientframework/clientengineservices.h"
#include "interfaces/iqmodelinfoclient.h"

StudioHeader_t *ClientStudioHeader(const C_BaseEntity *pEntity)
{
	const modeldata_t *pModel = pEntity ? pEntity->GetModel() : nullptr;
	if (!pModel || !g_pModelInfo || g_pModelInfo->GetModelType(pModel) != MODTYPE_STUDIO)
		return nullptr;
	return g_pModelInfo->GetStudioModelHeader(pModel);
}
