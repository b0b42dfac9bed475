/*
 * Publishes one model information object to the server library and one to the client library, and
 * hands the same two objects to the host's own code. The client object's own answers are worked
 * out here from its studio copies, the model's bounds and the level's light.
 */
#include "engine/services/modelinfo.h"

#include "engine/services/engineclient.h"
#include "ostrum1/interface/interface.h"

#include <algorithm>
#include <cmath>

namespace
{
CServerModelInfo g_ServerModelInfo;
CClientModelInfo g_ClientModelInfo;
} // namespace

PUBLISH_INTERFACE_OBJECT(CServerModelInfo, IQModelInfoServer, QMODELINFOSERVER_INTERFACE_VERSION, g_ServerModelInfo);
PUBLISH_INTERFACE_OBJECT(CClientModelInfo, IQModelInfoClient, QMODELINFOCLIENT_INTERFACE_VERSION, g_ClientModelInfo);

CClientModelInfo &ModelInfo()
{
	return g_ClientModelInfo;
}

CServerModelInfo &ServerModelInfo()
{
	return g_ServerModelInfo;
}

const void *CClientModelInfo::GetStudioModelImage(const modeldata_t *pModel, size_t *pnBytes)
{
	// The size is optional; it and the returned header both come from the client's own copies.
	if (pnBytes)
		*pnBytes = m_Studio.ImageSize(pModel);
	return m_Studio.Header(pModel);
}

float CClientModelInfo::GetModelRadius(const modeldata_t *pModel) const
{
	if (!pModel)
		return 0.0f;
	// The farthest corner of the bounds from the model's origin.
	Vector farthest;
	// Bounds of (-3, -1, 0) to (1, 4, 12) give the corner (3, 4, 12) and a radius of 13.
	for (int axis = 0; axis < 3; ++axis)
		farthest[axis] = std::max(std::fabs(pModel->m_vecMins[axis]), std::fabs(pModel->m_vecMaxs[axis]));
	return farthest.Length();
}

void CClientModelInfo::GetModelSurfaceLight(const modeldata_t *, const Vector &point, Vector &lighting,
										   Vector &colour)
{
	lighting = EngineClient().LightAtPoint(point, true);
	colour.Init(1.0f, 1.0f, 1.0f);
}

void CClientModelInfo::GetModelRenderBounds(const modeldata_t *pModel, Vector &mins, Vector &maxs) const
{
	// Models are drawn as far as they collide: the host knows no other bounds.
	GetModelBounds(pModel, mins, maxs);
}
