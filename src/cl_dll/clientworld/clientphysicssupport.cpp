#include "cl_dll/clientworld/clientphysicssupport.h"

#include "cl_dll/clientframework/clientengineservices.h"
#include "cl_dll/clientworld/physicssystem.h"
#include "interfaces/iqmodelinfoclient.h"
#include "interfaces/iqphysicscollision.h"
#include "interfaces/iqphysicssurfaceprops.h"

IQPhysics *g_pPhysics = nullptr;
IQPhysicsCollision *physcollision = nullptr;
IPhysicsEnvironment *physenv = nullptr;

int PhysSurfaceIndex(const char *pszSurfaceProp)
{
	IQPhysicsSurfaceProps *pSurfaceProps = ClientPhysicsSystem().GetSurfaceProps();
	if (!pszSurfaceProp || !*pszSurfaceProp || !pSurfaceProps)
		return -1;
	return pSurfaceProps->GetSurfaceIndex(pszSurfaceProp);
}

void PhysSetWorldMaterialTable(const int *pTable, int count)
{
	if (IQPhysicsSurfaceProps *pSurfaceProps = ClientPhysicsSystem().GetSurfaceProps())
		pSurfaceProps->SetWorldMaterialTable(pTable, count);
}

CPhysCollisionSet *PhysModelCollisionSet(int modelIndex)
{
	const modeldata_t *pModel = g_pModelInfo && physcollision ? g_pModelInfo->GetModel(modelIndex) : nullptr;
	const char *pszText = pModel ? g_pModelInfo->GetCollisionText(pModel) : nullptr;
	if (!pszText || !*pszText)
		return nullptr;
	return physcollision->GetModelCollisionSet(g_pModelInfo->GetModelName(pModel), pszText);
}
