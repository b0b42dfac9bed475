#include "cl_dll/clientframework/prediction/fieldcopier/predictiondesc.h"

namespace
{
constexpr int MIN_PACKED_SIZE = 4;

// The bytes one element of a member takes in a packed buffer; 0 for types a
// packed buffer leaves out (embedded members are sized by their own map).
int PackedElementSize(fieldtype_t type)
{
	switch (type)
	{
	case FIELD_FLOAT:
	case FIELD_STRING:
	case FIELD_INTEGER:
	case FIELD_COLOR32:
	case FIELD_EHANDLE:
		return 4;
	case FIELD_VECTOR:
		return 12;
	case FIELD_QUATERNION:
		return 16;
	case FIELD_BOOLEAN:
	case FIELD_CHARACTER:
		return 1;
	case FIELD_SHORT:
		return 2;
	default:
		return 0;
	}
}

// Lays out the map's own members after its base maps'; the map's total size.
int ComputePackedOffsets(datadescmap_t *pMap)
{
	if (pMap->m_bPackedOffsetsComputed)
		return pMap->m_nPackedSize;
	int size = pMap->m_pBaseMap ? ComputePackedOffsets(pMap->m_pBaseMap) : 0;
	for (int i = 0; i < pMap->m_nEntries; ++i)
	{
		fielddesc_t &entry = pMap->m_pEntries[i];
		if (entry.m_nFlags & FIELDFLAG_PRIVATE)
			continue;
		if (entry.m_nFieldType == FIELD_EMBEDDED)
		{
			entry.m_nPackedOffset = size;
			if (entry.m_pEmbeddedMap)
				size += ComputePackedOffsets(entry.m_pEmbeddedMap);
			continue;
		}
		int elementSize = PackedElementSize(entry.m_nFieldType);
		if (elementSize == 0)
			continue;
		entry.m_nPackedOffset = size;
		size += entry.m_nCount * elementSize;
	}
	pMap->m_nPackedSize = size;
	pMap->m_bPackedOffsetsComputed = true;
	return size;
}
} // namespace

int GetPredictionPackedSize(datadescmap_t *pMap)
{
	int size = pMap ? ComputePackedOffsets(pMap) : 0;
	return size < MIN_PACKED_SIZE ? MIN_PACKED_SIZE : size;
}
