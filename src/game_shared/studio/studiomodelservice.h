// IStudioModelService: what the model code asks of the host's model service:
// member headers, included models, composite models and animation blocks. Each
// library installs its own service at start-up; without one, models read as
// stand-alone and animation blocks as missing.
#pragma once

#include <cstdint>

struct StudioHeader_t;
struct StudioComposite_t;

// The host's number for a loaded model, kept in 32 bits wherever a model file
// image holds one.
using StudioModelHandle_t = std::uint32_t;
constexpr StudioModelHandle_t STUDIO_MODEL_HANDLE_INVALID = 0xFFFFFFFFu;

class IStudioModelService
{
public:
	virtual ~IStudioModelService() = default;

	// The header of a member model, null for a handle that names none.
	virtual StudioHeader_t *MemberHeader(StudioModelHandle_t hModel) = 0;
	// An included model by file name for a header: its header, with its handle
	// filled in; null when it cannot be loaded.
	virtual StudioHeader_t *FindIncludedModel(const StudioHeader_t *pHeader, const char *pszFileName,
											 StudioModelHandle_t &hModel) = 0;
	// The composite model of a header, null for a model without includes.
	virtual const StudioComposite_t *CompositeModel(const StudioHeader_t *pHeader) = 0;
	// The data of animation block n of a header, null when it cannot be had.
	virtual const unsigned char *AnimationBlockData(const StudioHeader_t *pHeader, int nBlock) = 0;
	// The header's autoplay sequence numbers: the count, with the list filled in.
	virtual int AutoplaySequenceList(const StudioHeader_t *pHeader, const unsigned short **ppList) = 0;
};

void SetStudioModelService(IStudioModelService *pService);
IStudioModelService *StudioModelService();
