// Activity and event resolution: a model's sequences carry activity and event
// names; their numbers are looked up (or registered as private) in this
// library's registries the first time they are needed and written back into
// the model, which keeps the registry versions it was resolved for. A model
// whose versions differ from the registries' resolves again.
#pragma once

struct StudioHeader_t;
struct StudioSequence_t;
struct StudioEvent_t;

// True when s names a sequence of the model (a null model has none).
bool IsValidSequence(const StudioHeader_t *pStudioHdr, int nSequence);

void ResolveSequenceActivity(StudioHeader_t *pStudioHdr, int nSequence);
// Resolves every sequence's activity and events, then stores the activity
// registry's version in the model.
void ResolveModelSequences(StudioHeader_t *pStudioHdr);
void EnsureSequencesResolved(StudioHeader_t *pStudioHdr);
void ResolveSequenceEvents(const StudioSequence_t &sequence);
// The sequence's event records (m_nEvents of them), resolved; null when it has none.
const StudioEvent_t *GetResolvedEvents(const StudioSequence_t &sequence);
void ResolveAllEvents(StudioHeader_t *pStudioHdr);
void MarkActivitiesStale(StudioHeader_t *pStudioHdr);
void MarkEventsStale(StudioHeader_t *pStudioHdr);
