/*
 * Holds one shared service pointer, null until the setter stores one; the caller keeps ownership.
 */
#include "game_shared/studio/studiomodelservice.h"

namespace
{
IStudioModelService *s_pStudioModelService = nullptr;
} // namespace

void SetStudioModelService(IStudioModelService *pService)
{
	s_pStudioModelService = pService;
}

IStudioModelService *StudioModelService()
{
	return s_pStudioModelService;
}
