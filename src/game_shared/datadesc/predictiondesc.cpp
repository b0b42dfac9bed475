#include "game_shared/datadesc/predictiondesc.h"

#include "qstdlib/strtools.h"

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
	entry.m_nFlags = static_cast<unsigned short>(flags);
	return entry;
}

datadescmap_t *PredictionDescFinish(datadescmap_t *pMap, fielddesc_t *pEntries, int nTotalEntries,
									datadescmap_t *pBaseMap)
{
	DataDescFinish(pMap, pEntries, nTotalEntries, pBaseMap);
	for (int i = 0; i < pMap->m_nEntries; ++i)
	{
		fielddesc_t &first = pMap->m_pEntries[i];
		if (!first.m_pszFieldName || (first.m_nFlags & FIELDFLAG_PRIVATE))
			continue;
		for (int j = i + 1; j < pMap->m_nEntries; ++j)
		{
			fielddesc_t &second = pMap->m_pEntries[j];
			if (!second.m_pszFieldName || (second.m_nFlags & FIELDFLAG_PRIVATE) ||
				Q_stricmp(first.m_pszFieldName, second.m_pszFieldName) != 0)
				continue;
			fielddesc_t &dropped = (second.m_flTolerance > 0.0f && first.m_flTolerance <= 0.0f) ? first : second;
			dropped.m_nFlags |= FIELDFLAG_PRIVATE;
			if (&dropped == &first)
				break;
		}
	}
	return pMap;
}
