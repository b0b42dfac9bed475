// Settings a built test image needs beyond what CStudioImageBuilder writes:
// activity weights, reversible transitions, body-part bases and event types,
// written into the built image in place.
#pragma once

#include "game_shared/studio/studioheader.h"

namespace studioimagepatches
{
inline StudioSequence_t &Sequence(StudioHeader_t &header, int nSequence)
{
	return const_cast<StudioSequence_t &>(header.OwnSequenceDesc(nSequence));
}

inline void SetActivityWeight(StudioHeader_t &header, int nSequence, int nWeight)
{
	Sequence(header, nSequence).m_nActivityWeight = nWeight;
}

inline void SetReversible(StudioHeader_t &header, int nSequence)
{
	Sequence(header, nSequence).m_nNodeFlags = 1;
}

inline void SetBodyPartBase(StudioHeader_t &header, int nPart, int nBase)
{
	const_cast<StudioBodyPart_t &>(header.BodyPart(nPart)).m_nBase = nBase;
}

inline void SetEventType(StudioHeader_t &header, int nSequence, int nEvent, int nType)
{
	const_cast<StudioEvent_t &>(Sequence(header, nSequence).Event(nEvent)).m_nType = nType;
}
} // namespace studioimagepatches
