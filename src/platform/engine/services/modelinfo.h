// CModelInfo: the engine's "QModelInfoServer001", answering from the running
// level's model table.
#pragma once

#include "interfaces/iqmodelinfoserver.h"

class CModelInfo : public IQModelInfoServer
{
public:
	const model_t *GetModel(int modelIndex) override;
	int GetModelIndex(const char *pszName) const override;
	const char *GetModelName(const model_t *pModel) const override;
	int GetModelType(const model_t *pModel) const override;
	void GetModelBounds(const model_t *pModel, Vector &mins, Vector &maxs) const override;
};
