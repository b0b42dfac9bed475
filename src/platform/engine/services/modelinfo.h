// CModelInfo: the engine's "QModelInfoServer001" and "QModelInfoClient003",
// answering from the running level's model table. A studio model's image is
// copied once per level into the client's own copy, so that what the client
// library does to it never reaches the server.
#pragma once

#include "interfaces/iqmodelinfoclient.h"

#include <map>
#include <string>
#include <vector>

struct StudioHeader_t;

class CModelInfo : public IQModelInfoClient
{
public:
	const modeldata_t *GetModel(int modelIndex) override;
	int GetModelIndex(const char *pszName) const override;
	const char *GetModelName(const modeldata_t *pModel) const override;
	int GetModelType(const modeldata_t *pModel) const override;
	void GetModelBounds(const modeldata_t *pModel, Vector &mins, Vector &maxs) const override;
	int GetAttachmentCount(const modeldata_t *pModel) const override;
	const char *GetAttachmentName(const modeldata_t *pModel, int attachment) const override;
	bool GetAttachmentLocalMatrix(const modeldata_t *pModel, int attachment, Matrix3x4 &local) const override;
	const void *GetStudioModelImage(const modeldata_t *pModel, size_t *pnBytes) override;
	float GetModelRadius(const modeldata_t *pModel) const override;
	void GetModelRenderBounds(const modeldata_t *pModel, Vector &mins, Vector &maxs) const override;
	// The host has no materials: no model draws translucent or has a proxy.
	bool IsTranslucent(const modeldata_t *) const override { return false; }
	bool IsTranslucentTwoPass(const modeldata_t *) const override { return false; }
	bool ModelHasMaterialProxy(const modeldata_t *) const override { return false; }
	void RecomputeTranslucency(const modeldata_t *) override {}
	void SetLevelScreenFadeRange(float flMinSize, float flMaxSize) override
	{
		m_flMinScreenFadeSize = flMinSize;
		m_flMaxScreenFadeSize = flMaxSize;
	}

	// The host's image of a loaded studio model, null for other models and for
	// one that could not be loaded, so that every question about it answers neutrally.
	const StudioHeader_t *GetStudioHeader(const modeldata_t *pModel) const;
	// The model's key-value text; null when it has none.
	const char *GetModelKeyValueText(const modeldata_t *pModel) const;
	// The text of the model's collision part (convex pieces, each on a bone);
	// null when it has none.
	const char *GetCollisionText(const modeldata_t *pModel) const;
	// Forgets the client's images (the level ended).
	void ClearImages() { m_Images.clear(); }
	// The fade range the client gave last (zero before it gives any).
	float MinScreenFadeSize() const { return m_flMinScreenFadeSize; }
	float MaxScreenFadeSize() const { return m_flMaxScreenFadeSize; }

private:
	// The client's images by model name; an empty one for a model whose file could not be read.
	std::map<std::string, std::vector<unsigned char>> m_Images;
	float m_flMinScreenFadeSize = 0.0f;
	float m_flMaxScreenFadeSize = 0.0f;
};

CModelInfo &ModelInfo();
