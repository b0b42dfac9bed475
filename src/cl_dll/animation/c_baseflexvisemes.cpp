// Lip sync: the phonemes of each sentence the entity speaks, under a short box
// filter, add their visemes to the global controller values.
#include "cl_dll/animation/c_baseflex.h"
#include "cl_dll/animation/flexconvars.h"
#include "cl_dll/animation/flexscenefilemanager.h"
#include "cl_dll/animation/globalflexcontrollers.h"

#include "cl_dll/clientframework/clientengineservices.h"
#include "game_shared/sound/sentencetrack/sentencetrack.h"
#include "game_shared/studio/studioheader.h"
#include "interfaces/globalvars.h"
#include "interfaces/iqengineclient.h"
#include "interfaces/mouthinfo.h"
#include "interfaces/iqmodelinfoclient.h"
#include "ostrum1/convar/convar.h"

#include <algorithm>
#include <string>

namespace
{
// A voice moves the mouth until this long after its sentence ended.
constexpr float VOICE_TAIL_SECONDS = 2.0f;

// The model's name without its path and extension.
std::string FlexModelBaseName(const C_BaseEntity &entity)
{
	const char *pszName = entity.GetModel() && g_pModelInfo ? g_pModelInfo->GetModelName(entity.GetModel()) : "";
	std::string name = pszName ? pszName : "";
	const size_t slash = name.find_last_of("/\\");
	if (slash != std::string::npos)
		name.erase(0, slash + 1);
	const size_t dot = name.rfind('.');
	if (dot != std::string::npos)
		name.erase(dot);
	return name;
}
} // namespace

void C_BaseFlex::ProcessVisemes(PhonemeClass_t (&classes)[PHONEME_CLASS_COUNT])
{
	const float now = g_pFrameState ? g_pFrameState->m_flCurTime : 0.0f;
	for (const FlexVoice_t &voice : m_Voices)
	{
		const float elapsed = now - voice.m_flStartTime;
		if (!voice.m_pSentence || !(elapsed < voice.m_flLength + VOICE_TAIL_SECONDS))
			continue;
		AddVisemesForVoice(classes, *voice.m_pSentence, elapsed, voice.m_flLength);
	}
	// The voices the engine plays from the entity, as its mouth record lists them.
	const CMouthInfo &mouth = *GetMouth();
	for (int i = 0; g_pEngineClient && i < std::clamp(mouth.m_nVoices, 0, CMouthInfo::MAX_VOICES); ++i)
	{
		const MouthVoice_t &voice = mouth.m_Voices[i];
		float length = 0.0f;
		const SentenceTrack *pSentence = g_pEngineClient->GetVoiceSentence(voice.m_nSource, length);
		if (pSentence && voice.m_flElapsed < length + VOICE_TAIL_SECONDS)
			AddVisemesForVoice(classes, *pSentence, voice.m_flElapsed, length);
	}
}

void C_BaseFlex::AddVisemesForVoice(PhonemeClass_t (&classes)[PHONEME_CLASS_COUNT], const SentenceTrack &sentence,
									float elapsed, float length)
{
	const float t = elapsed - phonemedelay.GetFloat();
	const float emphasis = sentence.EmphasisAt(t, length);
	AddVisemesForSentence(classes, emphasis, sentence, t, phonemefilter.GetFloat());
}

void C_BaseFlex::AddVisemesForSentence(PhonemeClass_t (&classes)[PHONEME_CLASS_COUNT], float emphasis,
									   const SentenceTrack &sentence, float t, float window)
{
	// With snapping off, or on a model that asks for it, each phoneme inside
	// the window cross-fades into the next.
	const StudioHeader_t *pStudioHdr = GetStudioHeader();
	const bool bCrossfade = !phonemesnap.GetBool() ||
							(pStudioHdr && (pStudioHdr->m_nFlags & STUDIOHDR_FLAGS_FORCE_PHONEME_CROSSFADE));
	const std::string modelBaseName = FlexModelBaseName(*this);
	const int count = sentence.RuntimePhonemeCount();
	for (int i = 0; i < count; ++i)
	{
		const RuntimePhoneme &phoneme = sentence.RuntimePhonemeAt(i);
		if (bCrossfade && t > phoneme.m_flStart && t < phoneme.m_flEnd && i + 1 < count)
		{
			const RuntimePhoneme &next = sentence.RuntimePhonemeAt(i + 1);
			window = std::max(window, std::min(next.m_flEnd - t, phoneme.m_flEnd - phoneme.m_flStart));
		}
		// A window of 0 takes only the phoneme spoken now, whole.
		float s = 0.0f;
		float e = 1.0f;
		if (window > 0.0f)
		{
			s = (phoneme.m_flStart - t) / window;
			e = (phoneme.m_flEnd - t) / window;
		}
		else if (window < 0.0f || !(t > phoneme.m_flStart && t < phoneme.m_flEnd))
			continue;
		if (s < 1.0f && e > 0.0f)
		{
			e = std::min(e, 1.0f);
			s = std::max(s, 0.0f);
			AddViseme(classes, FlexSceneFileManager(), modelBaseName.c_str(), emphasis, phoneme.m_nCode, e - s,
					  GlobalFlexControllerValues(), MAX_GLOBAL_FLEX_CONTROLLERS);
		}
	}
}
