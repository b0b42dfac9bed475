// IQModelInfoClient, "QModelInfoClient003": the engine's model information for
// the client library, answering from the same table of the running level's
// models as the server's service, with the studio model image of a model.
#pragma once

#include "interfaces/iqmodelinfoserver.h"

#include <cstddef>

#define QMODELINFOCLIENT_INTERFACE_VERSION "QModelInfoClient003"

class IQModelInfoClient
{
public:
	virtual const model_t *GetModel(int modelIndex) = 0;
	virtual int GetModelIndex(const char *pszName) const = 0;
	virtual const char *GetModelName(const model_t *pModel) const = 0;
	virtual int GetModelType(const model_t *pModel) const = 0;
	virtual void GetModelBounds(const model_t *pModel, Vector &mins, Vector &maxs) const = 0;
	// The client's own copy of a studio model's file image, which it may change
	// without touching the server's; null, with 0 bytes, for a model without one.
	virtual const void *GetStudioModelImage(const model_t *pModel, size_t *pnBytes) = 0;

protected:
	~IQModelInfoClient() = default;
};
