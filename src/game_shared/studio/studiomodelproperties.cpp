/*
 * Reads a model's surface property name, mass and sequence key values; only the sequence lookup
 * tests its arguments before using the model.
 */
#include "game_shared/studio/studiomodelproperties.h"

const char *Studio_SurfacePropName(const StudioHeader_t &model)
{
	return model.SurfacePropName();
}

float Studio_GetMass(const StudioHeader_t &model)
{
	return model.m_flMass;
}

const char *Studio_SequenceKeyValues(const StudioHeader_t *pModel, int nSequence)
{
	if (!pModel || nSequence < 0 || nSequence >= pModel->SequenceCount())
		return nullptr;
	return pModel->SequenceDesc(nSequence).KeyValueText();
}
