/*
 * Builds prediction tables from the data-description builders, adding the compare tolerance and
 * the caller's flags.
 */
#include "game_shared/datadesc/predictiondesc.h"

fielddesc_t PredictionField(fieldtype_t type, const char *pszName, size_t offset, int count, int flags,
							size_t sizeInBytes, float tolerance)
{
	fielddesc_t entry = DataDescField(type, pszName, offset, count, flags, nullptr, sizeInBytes);
	entry.m_flTolerance = tolerance;
	return entry;
}

fielddesc_t PredictionEmbedded(const char *pszName, size_t offset, datadescmap_t *pMap, int flags, size_t sizeInBytes)
{
	fielddesc_t entry = DataDescEmbedded(pszName, offset, pMap, sizeInBytes);
	// Replaces the FIELDFLAG_SAVE that DataDescEmbedded sets, so that flag survives only if the
	// caller passes it.
	entry.m_nFlags = static_cast<unsigned short>(flags);
	return entry;
}

datadescmap_t *PredictionDescFinish(datadescmap_t *pMap, fielddesc_t *pEntries, int nTotalEntries,
									datadescmap_t *pBaseMap)
{
	// Skips the placeholder and links the base map.
	DataDescFinish(pMap, pEntries, nTotalEntries, pBaseMap);
	return pMap;
}
