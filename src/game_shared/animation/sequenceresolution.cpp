/*
 * Turns the activity and event names in a model's sequences into registry numbers and writes them
 * into the records. Activities are redone for the whole model when its stored version differs from
 * the registry's. Events are resolved per sequence on first use, guarded by a flag, or for the
 * whole model by ResolveAllEvents, which keeps a version of its own.
 */
#include "game_shared/animation/sequenceresolution.h"

#include "game_shared/animation/activityregistry.h"
#include "game_shared/animation/eventregistry.h"
#include "game_shared/animation/sequencequeries.h"
#include "game_shared/studio/studioheader.h"

namespace
{
// The model's records are read in place; resolution writes its numbers back
// into them. Only records inside their arrays are ever handed here.
StudioSequence_t &WritableRecord(const StudioSequence_t &sequence)
{
	return const_cast<StudioSequence_t &>(sequence);
}

StudioEvent_t &WritableRecord(const StudioEvent_t &event)
{
	return const_cast<StudioEvent_t &>(event);
}
} // namespace

bool IsValidSequence(const StudioHeader_t *pStudioHdr, int nSequence)
{
	return pStudioHdr && nSequence >= 0 && nSequence < pStudioHdr->SequenceCount();
}

void ResolveSequenceActivity(StudioHeader_t *pStudioHdr, int nSequence)
{
	if (!IsValidSequence(pStudioHdr, nSequence))
		return;
	StudioSequence_t &sequence = WritableRecord(pStudioHdr->SequenceDesc(nSequence));
	sequence.m_nFlags |= STUDIO_ACTIVITY_RESOLVED;
	const char *pszName = GetSequenceActivityName(pStudioHdr, nSequence);
	// A sequence without an activity name keeps the number already in its record.
	if (!pszName[0])
		return;
	// A registered name keeps its number; only an unknown one is registered as private.
	int nActivity = ActivityRegistry_IndexForName(pszName);
	if (nActivity == -1)
		nActivity = ActivityRegistry_RegisterPrivate(pszName);
	sequence.m_nActivity = nActivity;
}

void ResolveModelSequences(StudioHeader_t *pStudioHdr)
{
	if (!pStudioHdr)
		return;
	for (int s = 0; s < pStudioHdr->SequenceCount(); ++s)
	{
		ResolveSequenceActivity(pStudioHdr, s);
		ResolveSequenceEvents(pStudioHdr->SequenceDesc(s));
	}
	// Stored after the loop, so the model counts as current only once its sequences are done.
	pStudioHdr->StoreActivityVersion(ActivityRegistry_Version());
}

void EnsureSequencesResolved(StudioHeader_t *pStudioHdr)
{
	if (pStudioHdr && pStudioHdr->LoadedActivityVersion() != ActivityRegistry_Version())
		ResolveModelSequences(pStudioHdr);
}

void ResolveSequenceEvents(const StudioSequence_t &sequence)
{
	// The neutral record stands for every missing sequence and is never written.
	if (&sequence == &StudioNeutralRecord<StudioSequence_t>())
		return;
	WritableRecord(sequence).m_nFlags |= STUDIO_EVENTS_INDEXED;
	for (int i = 0; i < sequence.m_nEvents; ++i)
	{
		StudioEvent_t &event = WritableRecord(sequence.Event(i));
		// Events that carry a plain number are left as they are.
		if (!(event.m_nType & ANIMEVENT_BY_NAME))
			continue;
		const int nEvent = EventRegistry_IndexForName(event.Name());
		if (nEvent == -1)
		{
			event.m_nEvent = EventRegistry_RegisterPrivate(event.Name());
			continue;
		}
		event.m_nEvent = nEvent;
		// The registered type is added to the record's own: 0x400 with a registered 0x10 becomes
		// 0x410. The by-name flag stays set, so the event can be resolved again after the registry
		// is rebuilt.
		event.m_nType |= EventRegistry_GetEventType(nEvent);
	}
}

const StudioEvent_t *GetResolvedEvents(const StudioSequence_t &sequence)
{
	if (!(sequence.m_nFlags & STUDIO_EVENTS_INDEXED))
		ResolveSequenceEvents(sequence);
	// Event(0) is asked for only when there is a first record.
	return sequence.m_nEvents > 0 ? &sequence.Event(0) : nullptr;
}

void ResolveAllEvents(StudioHeader_t *pStudioHdr)
{
	if (!pStudioHdr || pStudioHdr->m_nEventsIndexed == EventRegistry_Version())
		return;
	for (int s = 0; s < pStudioHdr->SequenceCount(); ++s)
		ResolveSequenceEvents(pStudioHdr->SequenceDesc(s));
	pStudioHdr->m_nEventsIndexed = EventRegistry_Version();
}

void MarkActivitiesStale(StudioHeader_t *pStudioHdr)
{
	// Any version other than the current one forces a new resolution: with the registry at 3 the
	// model stores 2.
	if (pStudioHdr)
		pStudioHdr->StoreActivityVersion(ActivityRegistry_Version() - 1);
}

void MarkEventsStale(StudioHeader_t *pStudioHdr)
{
	if (pStudioHdr)
		pStudioHdr->m_nEventsIndexed = EventRegistry_Version() - 1;
}
