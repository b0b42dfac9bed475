/*
 * Reads the scene by recursive descent: a keyword picks the method, and each block method consumes
 * tokens up to its closing brace. The tokenizer holds the current token, so the helpers test what
 * was read last, and a name needed after the next read is copied into a string first. An empty
 * token counts as the end of the input and unwinds the nested blocks. Channels and events are
 * linked to their parents after their bodies are read. Each event raises m_flStopTime, so a scene
 * ramp is cut against the events that came before it.
 */
#include "dlls/animation/choreography/file/choreoscenereader.h"

#include "dlls/animation/choreography/events/choreoevent.h"
#include "dlls/animation/choreography/file/scenetokenprocessor.h"
#include "dlls/animation/choreography/scene/choreoactor.h"
#include "dlls/animation/choreography/scene/choreochannel.h"
#include "dlls/animation/choreography/scene/choreoscene.h"
#include "dlls/animation/choreography/tracks/flexanimationtrack.h"
#include "dlls/entities/util/asciicase.h"

#include <algorithm>
#include <cstdlib>
#include <string>
#include <strings.h>

namespace
{
constexpr int CHOREO_TOOL_NAME_SIZE = 256;
} // namespace

CChoreoSceneReader::CChoreoSceneReader(ChoreoScene &scene, ISceneTokenProcessor &tokens)
	: m_Scene(scene), m_Tokens(tokens), m_flStopTime(scene.ComputeStopTime())
{
}

bool CChoreoSceneReader::NextIsEnd(bool bCrossLine)
{
	m_Tokens.NextToken(bCrossLine);
	return m_Tokens.Token()[0] == 0;
}

bool CChoreoSceneReader::TokenIs(const char *pszKeyword)
{
	// Keywords are lower case: most tokens differ in their first letter.
	const char *pszToken = m_Tokens.Token();
	return AsciiToLower(pszToken[0]) == pszKeyword[0] && strcasecmp(pszToken, pszKeyword) == 0;
}

float CChoreoSceneReader::NextFloat()
{
	m_Tokens.NextToken(false);
	// Text that is no number reads as 0, here and in NextInt, without a report.
	return static_cast<float>(atof(m_Tokens.Token()));
}

int CChoreoSceneReader::NextInt()
{
	m_Tokens.NextToken(false);
	return atoi(m_Tokens.Token());
}

void CChoreoSceneReader::ExpectOpenBrace(const char *pszMessage)
{
	m_Tokens.NextToken(true);
	// The token is consumed whatever it is, so after a report reading goes on with the one behind
	// it.
	if (!TokenIs("{"))
		m_Tokens.ReportError("%s", pszMessage);
}

bool CChoreoSceneReader::NextBlockEntry(const char *pszEndError)
{
	if (NextIsEnd(true))
	{
		m_Tokens.ReportError("%s", pszEndError);
		return false;
	}
	// On true the entry's first token is still current, and the caller takes it with Token()
	// before reading further.
	return !TokenIs("}");
}

void CChoreoSceneReader::ReadScene()
{
	while (!NextIsEnd(true))
	{
		// Events at the top level belong to no actor or channel.
		if (TokenIs("event"))
			ReadEvent(nullptr, nullptr);
		else if (TokenIs("actor"))
		{
			if (!ReadActor())
				return;
		}
		else if (TokenIs("mapname"))
		{
			m_Tokens.NextToken(true);
			m_Scene.SetMapName(m_Tokens.Token());
		}
		else if (TokenIs("fps"))
		{
			m_Tokens.NextToken(true);
			// "fps 5" gives 10 and "fps 1000" gives 240; text that is no number reads as 0 and so
			// gives 10 as well.
			m_Scene.SetFPS(std::clamp(atoi(m_Tokens.Token()), 10, 240));
		}
		else if (TokenIs("snap"))
		{
			m_Tokens.NextToken(true);
			m_Scene.SetUsingFrameSnap(TokenIs("on"));
		}
		else if (TokenIs("scene_ramp"))
		{
			ChoreoSampleList ramp;
			ReadSamples(ramp);
			// The stop time covers just the events read so far; the writer puts scene_ramp after
			// them. The margin keeps a sample slightly past the end: with a stop time of 5, a
			// sample at 5.005 stays and one at 5.02 goes.
			ChoreoSortAndTrimSamples(ramp, m_flStopTime + 0.01f);
			m_Scene.ClearSceneRamp();
			for (const ChoreoSample &sample : ramp)
				m_Scene.AddSceneRamp(sample.time, sample.value);
		}
		else if (TokenIs("scalesettings"))
			ReadScaleSettings();
		else
		{
			// An unknown key ends the read at this level, while ReadActor and ReadChannel report
			// it and carry on with the next token.
			m_Tokens.ReportError("unexpected token %s\n", m_Tokens.Token());
			return;
		}
	}
}

void CChoreoSceneReader::ReadEvents(ChoreoActor *pActor, ChoreoChannel *pChannel)
{
	while (!NextIsEnd(true))
	{
		if (!TokenIs("event"))
		{
			m_Tokens.ReportError("unexpected token %s\n", m_Tokens.Token());
			return;
		}
		ReadEvent(pActor, pChannel);
	}
}

bool CChoreoSceneReader::ReadActor()
{
	ChoreoActor *pActor = m_Scene.AllocActor();
	m_Tokens.NextToken(false);
	pActor->SetName(m_Tokens.Token());
	ExpectOpenBrace("expecting {");
	for (;;)
	{
		if (NextIsEnd(true))
			return false;
		if (TokenIs("}"))
			return true;
		if (TokenIs("channel"))
		{
			if (!ReadChannel(pActor))
				return false;
		}
		else if (TokenIs("tavriluxmodel"))
		{
			m_Tokens.NextToken(true);
			pActor->SetToolModel(m_Tokens.Token());
		}
		else if (TokenIs("active"))
		{
			m_Tokens.NextToken(true);
			pActor->SetActive(atoi(m_Tokens.Token()) != 0);
		}
		else
			m_Tokens.ReportError("expecting channel got %s\n", m_Tokens.Token());
	}
}

bool CChoreoSceneReader::ReadChannel(ChoreoActor *pActor)
{
	ChoreoChannel *pChannel = m_Scene.AllocChannel();
	m_Tokens.NextToken(false);
	pChannel->SetName(m_Tokens.Token());
	ExpectOpenBrace("expecting {");
	bool bComplete = false;
	for (;;)
	{
		if (NextIsEnd(true))
			break;
		if (TokenIs("}"))
		{
			bComplete = true;
			break;
		}
		if (TokenIs("event"))
			ReadEvent(pActor, pChannel);
		else if (TokenIs("active"))
		{
			m_Tokens.NextToken(true);
			pChannel->SetActive(atoi(m_Tokens.Token()) != 0);
		}
		else
			m_Tokens.ReportError("expecting event got %s\n", m_Tokens.Token());
	}
	// Linked even when the input ended inside the block, so a cut-off file keeps the channel and
	// the events read so far. The false result then makes the callers stop.
	pActor->AddChannel(pChannel);
	pChannel->SetActor(pActor);
	return bComplete;
}

void CChoreoSceneReader::ReadEvent(ChoreoActor *pActor, ChoreoChannel *pChannel)
{
	CChoreoEvent *pEvent = m_Scene.AllocEvent();
	m_Tokens.NextToken(false);
	// An unknown type name gives UNSPECIFIED, and the event is read and kept all the same.
	pEvent->SetType(ChoreoEventTypeForName(m_Tokens.Token()));
	m_Tokens.NextToken(false);
	pEvent->SetName(m_Tokens.Token());
	ExpectOpenBrace("expecting {\n");

	// Three ones mean that there is nothing to convert; ConvertOldRamp returns early on them.
	float oldRamp[3] = {1.0f, 1.0f, 1.0f};
	bool bOldRamp = false;
	// Has to be matched by ReleaseTrackResort. The loop below leaves through break alone, so the
	// end of the input reaches the release too.
	pEvent->HoldTrackResort();
	for (;;)
	{
		if (NextIsEnd(true))
		{
			m_Tokens.ReportError("expecting more tokens!");
			break;
		}
		if (TokenIs("}"))
			break;
		ReadEventKey(pEvent, oldRamp, bOldRamp);
	}
	pEvent->ReleaseTrackResort();

	// An event without a channel gets no actor either, which is how WriteScene later recognizes it
	// as a top-level event.
	if (pChannel)
	{
		pChannel->AddEvent(pEvent);
		pEvent->SetActor(pActor);
		pEvent->SetChannel(pChannel);
	}
	// Waits until all keys are read, because the conversion needs the event's duration and must
	// know whether an event_ramp was given, in whatever order the keys came.
	if (bOldRamp)
		ConvertOldRamp(pEvent, oldRamp);
	// An event without an end time counts with its start time.
	m_flStopTime = std::max(m_flStopTime, pEvent->HasEndTime() ? pEvent->GetEndTime() : pEvent->GetStartTime());
}

// Handles one key whose keyword is the current token, reading its values or its whole block. A
// keyword that matches nothing is passed over without a report.
void CChoreoSceneReader::ReadEventKey(CChoreoEvent *pEvent, float oldRamp[3], bool &bOldRamp)
{
	if (TokenIs("time"))
	{
		const float start = NextFloat();
		// The end may be missing from the line and is then taken as 1.0.
		const float end = m_Tokens.HasTokenOnLine() ? NextFloat() : 1.0f;
		pEvent->SetStartTime(start);
		pEvent->SetEndTime(end);
	}
	else if (TokenIs("param"))
	{
		m_Tokens.NextToken(false);
		pEvent->SetParameters(m_Tokens.Token());
	}
	else if (TokenIs("param2"))
	{
		m_Tokens.NextToken(false);
		pEvent->SetParameters2(m_Tokens.Token());
	}
	else if (TokenIs("event_ramp"))
	{
		ChoreoSampleList ramp;
		ReadSamples(ramp);
		// A later event_ramp block replaces an earlier one instead of adding to it.
		pEvent->ClearRamp();
		for (const ChoreoSample &sample : ramp)
			pEvent->AddRamp(sample.time, sample.value);
		pEvent->ResortRamp();
	}
	else if (TokenIs("ramp"))
	{
		bOldRamp = true;
		// Values missing from the line keep their default of 1: "ramp 0.8" leaves {0.8, 1, 1}.
		for (int i = 0; i < 3 && m_Tokens.HasTokenOnLine(); ++i)
			oldRamp[i] = NextFloat();
	}
	else if (TokenIs("pitch"))
		pEvent->SetPitch(NextInt());
	else if (TokenIs("yaw"))
		pEvent->SetYaw(NextInt());
	else if (TokenIs("loopcount"))
		pEvent->SetLoopCount(NextInt());
	else if (TokenIs("resumecondition"))
		pEvent->SetResumeCondition(true);
	else if (TokenIs("fixedlength"))
		pEvent->SetFixedLength(true);
	else if (TokenIs("lockbodyfacing"))
		pEvent->SetLockBodyFacing(true);
	else if (TokenIs("distancetotarget"))
		pEvent->SetDistanceToTarget(NextFloat());
	else if (TokenIs("tags"))
		ReadRelativeTags(pEvent);
	else if (TokenIs("flextimingtags"))
		ReadTimingTags(pEvent);
	else if (TokenIs("absolutetags"))
		ReadAbsoluteTags(pEvent);
	else if (TokenIs("sequenceduration"))
		pEvent->SetGestureSequenceDuration(NextFloat());
	else if (TokenIs("relativetag"))
	{
		m_Tokens.NextToken(false);
		// Copied because the wav name is read next and Token() then gives that instead.
		const std::string tagName = m_Tokens.Token();
		m_Tokens.NextToken(false);
		pEvent->SetUsingRelativeTag(true, tagName.c_str(), m_Tokens.Token());
	}
	else if (TokenIs("flexanimations"))
		ReadFlexAnimations(pEvent);
	else if (TokenIs("cctype"))
	{
		m_Tokens.NextToken(false);
		pEvent->SetCaptionType(ChoreoCaptionTypeForName(m_Tokens.Token()));
	}
	else if (TokenIs("cctoken"))
	{
		m_Tokens.NextToken(false);
		pEvent->SetCaptionToken(m_Tokens.Token());
	}
	else if (TokenIs("cc_usingcombinedfile"))
		pEvent->SetUsingCombinedFile(true);
	else if (TokenIs("cc_combinedusesgender"))
		pEvent->SetCombinedGendered(true);
	else if (TokenIs("cc_noattenuate"))
		pEvent->SetCaptionUnattenuated(true);
}

void CChoreoSceneReader::ReadRelativeTags(CChoreoEvent *pEvent)
{
	ExpectOpenBrace("expecting {\n");
	while (NextBlockEntry("expecting relative tag\n"))
	{
		const std::string name = m_Tokens.Token();
		pEvent->AddRelativeTag(name.c_str(), NextFloat());
	}
}

void CChoreoSceneReader::ReadTimingTags(CChoreoEvent *pEvent)
{
	ReadTimingTagBlock(pEvent);
	// Sorted once after the whole block, since AddTimingTag is told not to sort at each insertion.
	pEvent->ResortTimingTags();
}

void CChoreoSceneReader::ReadTimingTagBlock(CChoreoEvent *pEvent)
{
	ExpectOpenBrace("expecting {\n");
	while (NextBlockEntry("expecting relative tag\n"))
	{
		const std::string name = m_Tokens.Token();
		const float fraction = NextFloat();
		pEvent->AddTimingTag(name.c_str(), fraction, NextInt() != 0, false);
	}
}

void CChoreoSceneReader::ReadAbsoluteTags(CChoreoEvent *pEvent)
{
	m_Tokens.NextToken(true);
	const int list = ChoreoAbsoluteTagTypeForName(m_Tokens.Token());
	if (list < 0)
		m_Tokens.ReportError("expecting valid tag type!!!");
	ReadAbsoluteTagBlock(pEvent, list);
	pEvent->ResortAbsoluteTags(list);
}

void CChoreoSceneReader::ReadAbsoluteTagBlock(CChoreoEvent *pEvent, int list)
{
	ExpectOpenBrace("expecting {\n");
	while (NextBlockEntry("expecting relative tag\n"))
	{
		const std::string name = m_Tokens.Token();
		const float fraction = NextFloat();
		// Under an unknown list name the entries are read and dropped, so that they are not taken
		// for keys of the event.
		if (list >= 0)
			pEvent->AddAbsoluteTag(list, name.c_str(), fraction, false);
	}
}

void CChoreoSceneReader::ReadSamples(ChoreoSampleList &samples)
{
	ExpectOpenBrace("expecting {\n");
	ReadSampleEntries(samples, "expecting ramp data\n");
}

bool CChoreoSceneReader::ReadSampleEntries(ChoreoSampleList &samples, const char *pszEndError)
{
	while (NextBlockEntry(pszEndError))
	{
		// The file gives the time first, but ChoreoSample holds the value first. The time
		// therefore goes into a local before NextFloat moves on: "0.5 1.0" becomes time 0.5 and
		// value 1.0.
		const float time = static_cast<float>(atof(m_Tokens.Token()));
		samples.push_back(ChoreoSample{NextFloat(), time});
	}
	// The loop ends both at the brace and at the end of the input; the current token tells which
	// it was.
	return TokenIs("}");
}

void CChoreoSceneReader::ReadFlexAnimations(CChoreoEvent *pEvent)
{
	// The block replaces the event's tracks, and the controller lookup is marked as still to be
	// done for the new ones.
	pEvent->RemoveAllTracks();
	pEvent->SetControllerLookupDone(false);
	m_Tokens.NextToken(true);
	// This optional word before the brace says that sample times are seconds. Without it they are
	// fractions of the event's duration, which ReadFlexTrack scales.
	const bool bSamplesUseTime = TokenIs("samples_use_time");
	if (bSamplesUseTime)
		m_Tokens.NextToken(true);
	if (!TokenIs("{"))
		m_Tokens.ReportError("expecting {\n");
	while (NextBlockEntry("expecting flex animation data\n"))
	{
		if (!ReadFlexTrack(pEvent, bSamplesUseTime))
			return;
	}
}

bool CChoreoSceneReader::ReadFlexTrack(CChoreoEvent *pEvent, bool bSamplesUseTime)
{
	const std::string name = m_Tokens.Token();
	bool bActive = true;
	bool bCombo = false;
	float range[2] = {0.0f, 1.0f};
	m_Tokens.NextToken(true);
	// The modifiers are optional but their order is fixed: disabled, combo, range. Each match
	// reads one token ahead, so the opening brace should be current once all three are tested.
	if (TokenIs("disabled"))
	{
		bActive = false;
		m_Tokens.NextToken(true);
	}
	if (TokenIs("combo"))
	{
		bCombo = true;
		m_Tokens.NextToken(true);
	}
	if (TokenIs("range"))
	{
		range[0] = NextFloat();
		range[1] = NextFloat();
		m_Tokens.NextToken(true);
	}
	if (!TokenIs("{"))
		m_Tokens.ReportError("expecting {\n");

	ChoreoSampleList curves[2];
	// The first curve's brace is already read. A second block follows for a combo track only, and
	// it brings its own brace.
	bool bComplete = ReadFlexCurve(curves[0]);
	if (bComplete && bCombo)
	{
		ExpectOpenBrace("expecting {\n");
		bComplete = ReadFlexCurve(curves[1]);
	}

	// A disabled track with an empty first curve is read but not added, the same rule by which
	// WriteTrack leaves it out.
	if (bActive || !curves[0].empty())
	{
		CFlexAnimationTrack *pTrack = pEvent->AddTrack(name.c_str());
		pTrack->SetTrackActive(bActive);
		pTrack->SetComboType(bCombo);
		pTrack->SetMin(range[0]);
		pTrack->SetMax(range[1]);
		// In an event of 2 seconds a fraction of 0.25 becomes 0.5 seconds. This relies on the
		// event's time key standing before its flexanimations.
		const float scale = bSamplesUseTime ? 1.0f : pEvent->GetDuration();
		for (int curve = 0; curve < 2; ++curve)
		{
			for (const ChoreoSample &sample : curves[curve])
				pTrack->AddSample(sample.time * scale, sample.value, curve);
		}
		pTrack->ResortSamples(0);
		pTrack->ResortSamples(1);
	}
	return bComplete;
}

bool CChoreoSceneReader::ReadFlexCurve(ChoreoSampleList &samples)
{
	return ReadSampleEntries(samples, "expecting flex animation data\n");
}

void CChoreoSceneReader::ReadScaleSettings()
{
	ExpectOpenBrace("expecting {\n");
	while (NextBlockEntry("expecting scalesettings data\n"))
	{
		std::string tool = m_Tokens.Token();
		// Longer names are cut to 255 characters.
		if (tool.size() > CHOREO_TOOL_NAME_SIZE - 1)
			tool.resize(CHOREO_TOOL_NAME_SIZE - 1);
		const int value = NextInt();
		// Zero, a negative number or text that is no number falls back to 100.
		m_Scene.SetTimeZoom(tool.c_str(), value > 0 ? value : 100);
	}
}

void CChoreoSceneReader::ConvertOldRamp(CChoreoEvent *pEvent, const float oldRamp[3])
{
	// An event_ramp takes precedence over the old form.
	if (pEvent->GetRampCount() > 0 || (oldRamp[0] == 1.0f && oldRamp[1] == 1.0f && oldRamp[2] == 1.0f))
		return;
	const float duration = pEvent->GetDuration();
	// The first value counts back from the event's end and the third forward from its start; the
	// second is the level of all three samples. With a duration of 4 and "ramp 0.75 0.5 0.5", t1 =
	// 4 x 0.25 = 1 and t3 = 4 x 0.5 = 2, which gives samples at 1, 1.5 and 2 seconds, each of
	// value 0.5.
	const float t1 = duration * (1.0f - oldRamp[0]);
	const float t3 = duration * oldRamp[2];
	pEvent->AddRamp(t1, oldRamp[1]);
	pEvent->AddRamp((t1 + t3) * 0.5f, oldRamp[1]);
	pEvent->AddRamp(t3, oldRamp[1]);
	pEvent->ResortRamp();
}
