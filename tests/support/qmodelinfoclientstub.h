// CQModelInfoClientStub: a client model table for tests that fake only the
// lookups they need: the rest answers as models without drawn materials,
// attachments, included models, animation blocks, key values or collision.
#pragma once

#include "interfaces/iqmodelinfoclient.h"

#include <cstddef>
#include <cstdint>

namespace testsupport
{
class CQModelInfoClientStub : public IQModelInfoClient
{
public:
	int GetDrawnMaterialCount(const modeldata_t *) const override { return 0; }
	IQMaterial *GetDrawnMaterial(const modeldata_t *, int) override { return nullptr; }
	int GetAttachmentCount(const modeldata_t *) const override { return 0; }
	const char *GetAttachmentName(const modeldata_t *, int) const override { return nullptr; }
	bool GetAttachmentLocalMatrix(const modeldata_t *, int, Matrix3x4 &) const override { return false; }
	StudioHeader_t *GetMemberStudioHeader(std::uint32_t) override { return nullptr; }
	StudioHeader_t *FindIncludedStudioModel(const StudioHeader_t *, const char *, std::uint32_t &) override
	{
		return nullptr;
	}
	const StudioComposite_t *GetStudioComposite(const StudioHeader_t *) override { return nullptr; }
	const unsigned char *GetAnimationBlockData(const StudioHeader_t *, int) override { return nullptr; }
	int GetAutoplaySequenceList(const StudioHeader_t *, const unsigned short **ppList) override
	{
		*ppList = nullptr;
		return 0;
	}
	const char *GetModelKeyValueText(const modeldata_t *) const override { return nullptr; }
	const char *GetCollisionText(const modeldata_t *) const override { return nullptr; }
	void GetModelSurfaceLight(const modeldata_t *, const Vector &, Vector &lighting, Vector &colour) override
	{
		lighting.Init(1.0f, 1.0f, 1.0f);
		colour.Init(1.0f, 1.0f, 1.0f);
	}
};
} // namespace testsupport
