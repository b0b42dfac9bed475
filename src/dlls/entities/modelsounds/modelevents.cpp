/*
 * Gathers the sound names a model's animation events refer to, in two steps.
 * GetModelSequenceEvents copies labels and events out of the studio header into plain strings and
 * numbers, and CollectModelEventSoundNames then picks names from that copy without touching the
 * model. Names come out in event order and may repeat; the caller removes duplicates.
 */
#include "dlls/entities/modelsounds/modelevents.h"

#include "dlls/entities/util/engineservices.h"
#include "game_shared/animation/eventregistry.h"
#include "game_shared/animation/sequenceresolution.h"
#include "game_shared/studio/studioheader.h"
#include "game_shared/studio/studiosequence.h"
#include "interfaces/iqmodelinfoserver.h"
#include "ostrum0/dbg.h"

#include <cstdio>
#include <cstring>

namespace
{
enum
{
	AE_CL_PLAYSOUND = 14,
	AE_SV_PLAYSOUND = 1004,
	AE_SV_SOUND_OPTION = 1008,
	AE_NPC_SOUND = 5004,
	AE_NPC_LEFTFOOT = 6004,
	AE_NPC_RIGHTFOOT = 6005,
};
constexpr const char *DEFAULT_FOOTSTEP_PREFIX = "NPC_LegionS";
constexpr const char *FOOTSTEP_FORMATS[] = {"%s.RunFootstepLeft", "%s.RunFootstepRight", "%s.FootstepLeft",
											"%s.FootstepRight"};
constexpr size_t FOOTSTEP_NAME_SIZE = 256;

void AddFootstepSounds(const std::string &options, std::vector<std::string> &names)
{
	// The options serve as the prefix: "NPC_X" yields "NPC_X.RunFootstepLeft",
	// "NPC_X.RunFootstepRight", "NPC_X.FootstepLeft" and "NPC_X.FootstepRight".
	const char *pszPrefix = options.empty() ? DEFAULT_FOOTSTEP_PREFIX : options.c_str();
	for (const char *pszFormat : FOOTSTEP_FORMATS)
	{
		char name[FOOTSTEP_NAME_SIZE];
		// A result longer than 255 characters is cut to fit and stays terminated.
		snprintf(name, sizeof(name), pszFormat, pszPrefix);
		names.emplace_back(name);
	}
}
} // namespace

std::vector<ModelSequenceEvents_t> GetModelSequenceEvents(const modeldata_t *pModel)
{
	std::vector<ModelSequenceEvents_t> sequences;
	const StudioHeader_t *pStudioHdr = pModel && g_pModelInfo ? g_pModelInfo->GetStudioModelHeader(pModel) : nullptr;
	if (!pStudioHdr)
		return sequences;
	for (int s = 0; s < pStudioHdr->SequenceCount(); ++s)
	{
		const StudioSequence_t &sequence = pStudioHdr->SequenceDesc(s);
		ModelSequenceEvents_t entry{sequence.Label(), {}};
		// A sequence whose events resolve to null is still listed, with an empty event list, so
		// entries keep matching sequence numbers.
		if (const StudioEvent_t *pEvents = GetResolvedEvents(sequence))
		{
			for (int e = 0; e < sequence.m_nEvents; ++e)
			{
				const StudioEvent_t &event = pEvents[e];
				// The option text is a fixed array, so the length search stops at its size in case
				// no terminator lies inside.
				entry.m_Events.push_back({event.m_nEvent, event.m_nType,
										  std::string(event.m_szOptions, strnlen(event.m_szOptions, sizeof(event.m_szOptions)))});
			}
		}
		sequences.push_back(std::move(entry));
	}
	return sequences;
}

std::vector<std::string> CollectModelEventSoundNames(const char *pszModelName,
													 const std::vector<ModelSequenceEvents_t> &sequences)
{
	std::vector<std::string> names;
	for (const ModelSequenceEvents_t &sequence : sequences)
	{
		for (size_t i = 0; i < sequence.m_Events.size(); ++i)
		{
			const ModelAnimEvent_t &event = sequence.m_Events[i];
			switch (event.m_nEvent)
			{
			case AE_CL_PLAYSOUND:
				// Without the client bit in its type, this event number is passed over silently.
				if (!(event.m_nType & ANIMEVENT_FOR_CLIENT))
					break;
				if (event.m_Options.empty())
				{
					// The number reported is the event's position within its sequence, counted
					// from 0, not its event number.
					Warning("-- Error --:  empty soundname, .qc error on AE_CL_PLAYSOUND in model %s, sequence %s, animevent # "
						"%i\n",
						pszModelName, sequence.m_Label.c_str(), static_cast<int>(i));
					break;
				}
				names.push_back(event.m_Options);
				break;
			case AE_SV_PLAYSOUND:
			case AE_SV_SOUND_OPTION:
			case AE_NPC_SOUND:
				names.push_back(event.m_Options);
				break;
			case AE_NPC_LEFTFOOT:
			case AE_NPC_RIGHTFOOT:
				// A left or a right step alike adds all four names, so a walk cycle with both
				// lists them twice.
				AddFootstepSounds(event.m_Options, names);
				break;
			default:
				break;
			}
		}
	}
	return names;
}
