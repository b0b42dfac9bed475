// The animation events of a studio model as the model sound cache reads them:
// per sequence its label and events (event number, type bits, option text), and
// the sound names those events ask to have precached.
#pragma once

#include <string>
#include <vector>

struct modeldata_t;

struct ModelAnimEvent_t
{
	int m_nEvent;
	int m_nType;
	std::string m_Options;
};

struct ModelSequenceEvents_t
{
	std::string m_Label;
	std::vector<ModelAnimEvent_t> m_Events;
};

// The model's sequences with their events, resolved, from the server's image of
// the model; none for a model that is not a loaded studio model.
std::vector<ModelSequenceEvents_t> GetModelSequenceEvents(const modeldata_t *pModel);

// The sound names the events ask for, in event order: a client play-sound event
// (14, flagged client 0x10) its options (an empty name is reported and skipped);
// events 1004, 1008 and 5004 their options; footstep events 6004 and 6005 the
// four footstep sounds of the prefix in their options ("NPC_LegionS" when empty).
std::vector<std::string> CollectModelEventSoundNames(const char *pszModelName,
													 const std::vector<ModelSequenceEvents_t> &sequences);
