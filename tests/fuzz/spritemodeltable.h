// The fuzz targets' model table: models 1 to 8, each a sprite (so that beams
// and sprites are made from any index the bytes name), every other index none.
#pragma once

#include "interfaces/iqmodelinfoclient.h"
#include "support/qmodelinfoclientstub.h"

// Hands out model handles that carry no model data: each is the address of a byte in the table's
// own storage. The other queries test a handle for null at most and answer the same for every
// model, so a handle must never be read as a real modeldata_t and is good only while the table
// lives.
class CSpriteModelTable final : public testsupport::CQModelInfoClientStub
{
public:
	static constexpr int MODELS = 8;

	const modeldata_t *GetModel(int modelIndex) override
	{
		// Both bounds matter because the index may be any int: 0, 9 and -1 give null, 8 gives the
		// last byte.
		return modelIndex >= 1 && modelIndex <= MODELS ? reinterpret_cast<const modeldata_t *>(&m_Storage[modelIndex])
													   : nullptr;
	}
	// Any non-empty name resolves to model 1; null or empty gives -1, for which GetModel returns
	// null.
	int GetModelIndex(const char *pszName) const override { return pszName && *pszName ? 1 : -1; }
	const char *GetModelName(const modeldata_t *pModel) const override { return pModel ? "sprites/fuzz.qmt" : "?"; }
	int GetModelType(const modeldata_t *pModel) const override { return pModel ? MODELKIND_SPRITE : MODELKIND_NONE; }
	void GetModelBounds(const modeldata_t *, Vector &mins, Vector &maxs) const override
	{
		mins.Init();
		maxs.Init();
	}
	StudioHeader_t *GetStudioModelHeader(const modeldata_t *) override { return nullptr; }
	const void *GetStudioModelImage(const modeldata_t *, size_t *pnBytes) override
	{
		*pnBytes = 0;
		return nullptr;
	}
	float GetModelRadius(const modeldata_t *) const override { return 0.0f; }
	void GetModelRenderBounds(const modeldata_t *, Vector &mins, Vector &maxs) const override
	{
		mins.Init();
		maxs.Init();
	}
	bool IsTranslucent(const modeldata_t *) const override { return true; }
	bool IsTranslucentTwoPass(const modeldata_t *) const override { return false; }
	bool ModelHasMaterialProxy(const modeldata_t *) const override { return false; }
	void RecomputeTranslucency(const modeldata_t *) override {}
	void SetLevelScreenFadeRange(float, float) override {}

private:
	// One byte more than MODELS, so that index 8 is in range without subtracting one; byte 0 is
	// never handed out.
	char m_Storage[MODELS + 1] = {};
};
