/*
 * Builds the text of a scene in memory and hands it to the file system in a single write.
 * WriteScene or WriteExportedEvents walks down through actors, channels, events, tags and tracks,
 * each level passing a deeper indentation on, and all text is appended to m_Text by Line. SaveTo
 * comes last and changes nothing in the writer. Keywords and their order have to stay in step with
 * CChoreoSceneReader, which reads the result back. Values the reader would assume anyway are
 * mostly left out.
 */
#include "dlls/animation/choreography/file/choreoscenewriter.h"

#include "dlls/animation/choreography/events/choreoevent.h"
#include "dlls/animation/choreography/scene/choreoactor.h"
#include "dlls/animation/choreography/scene/choreochannel.h"
#include "dlls/animation/choreography/scene/choreoscene.h"
#include "dlls/animation/choreography/tracks/flexanimationtrack.h"
#include "interfaces/iqfilesystem.h"

#include <cstdarg>
#include <cstdio>

namespace
{
// A borrowed pointer shared by all scene saves. While it is null, SaveTo returns false.
IQFileSystem *s_pChoreoFileSystem = nullptr;
} // namespace

void SetChoreoFileSystem(IQFileSystem *pFileSystem)
{
	s_pChoreoFileSystem = pFileSystem;
}

IQFileSystem *GetChoreoFileSystem()
{
	return s_pChoreoFileSystem;
}

CChoreoSceneWriter::CChoreoSceneWriter(const ChoreoScene &scene) : m_Scene(scene)
{
}

void CChoreoSceneWriter::Line(int level, const char *pszFormat, ...)
{
	// Two spaces per level. No line break is added, so the format has to bring its own.
	m_Text.append(static_cast<size_t>(level) * 2, ' ');
	va_list args;
	va_start(args, pszFormat);
	// A va_list can't be used again after vsnprintf has run through it, so the measuring pass
	// works on a copy and args stays fresh for the writing pass.
	va_list measure;
	va_copy(measure, args);
	const int length = vsnprintf(nullptr, 0, pszFormat, measure);
	va_end(measure);
	if (length > 0)
	{
		const size_t at = m_Text.size();
		// One byte more than the text, for the terminator vsnprintf writes; the second resize cuts
		// it off. "fps 60\n" has length 7, so the text grows by 8 and shrinks by 1.
		m_Text.resize(at + static_cast<size_t>(length) + 1);
		vsnprintf(&m_Text[at], static_cast<size_t>(length) + 1, pszFormat, args);
		m_Text.resize(at + static_cast<size_t>(length));
	}
	va_end(args);
}

void CChoreoSceneWriter::WriteScene(bool bWholeScene)
{
	Line(0, "// Choreo version 1\n");
	for (int i = 0; i < m_Scene.GetEventCount(); ++i)
	{
		const CChoreoEvent *pEvent = m_Scene.GetEvent(i);
		// Events with an actor are written inside their channel, so writing them here too would
		// double them on loading.
		if (!pEvent->GetActor())
			WriteEvent(*pEvent, 0);
	}
	for (int i = 0; i < m_Scene.GetActorCount(); ++i)
		WriteActor(*m_Scene.GetActor(i), 0);
	// Saving the marked parts ends here, without the map name, scene ramp, scale settings, frame
	// rate and snap.
	if (!bWholeScene)
		return;

	if (m_Scene.GetMapName()[0])
		Line(0, "mapname \"%s\"\n", m_Scene.GetMapName());
	// Has to come after the events, because the reader cuts the ramp to the stop time it knows
	// when it meets this block.
	if (m_Scene.GetSceneRampCount() > 0)
	{
		Line(0, "scene_ramp\n");
		Line(0, "{\n");
		for (int i = 0; i < m_Scene.GetSceneRampCount(); ++i)
			Line(1, "%.4f %.4f\n", m_Scene.GetSceneRamp(i)->time, m_Scene.GetSceneRamp(i)->value);
		Line(0, "}\n");
	}
	if (!m_Scene.GetScalingSettings().IsEmpty())
	{
		Line(0, "scalesettings\n");
		Line(0, "{\n");
		for (const ChoreoScalingSettings::Entry &entry : m_Scene.GetScalingSettings().Entries())
			Line(1, "\"%s\" \"%i\"\n", entry.toolName.c_str(), entry.value);
		Line(0, "}\n");
	}
	Line(0, "fps %i\n", m_Scene.GetFPS());
	Line(0, "snap %s\n", m_Scene.IsUsingFrameSnap() ? "on" : "off");
}

void CChoreoSceneWriter::WriteExportedEvents(const std::vector<CChoreoEvent *> &events)
{
	Line(0, "// Choreo version 1:  <%i> Exported Events\n", static_cast<int>(events.size()));
	for (const CChoreoEvent *pEvent : events)
	{
		// Events without an actor are left out. WriteEvent still checks the save mark, so events
		// have to be marked before an export.
		if (pEvent->GetActor())
			WriteEvent(*pEvent, 0);
	}
}

void CChoreoSceneWriter::WriteActor(const ChoreoActor &actor, int level)
{
	// An unmarked actor takes its channels and events with it, whatever their own marks.
	if (!actor.IsMarkedForSave())
		return;
	Line(level, "actor \"%s\"\n", actor.GetName());
	Line(level, "{\n");
	for (int i = 0; i < actor.GetChannelCount(); ++i)
		WriteChannel(*actor.GetChannel(i), level + 1);
	if (actor.GetToolModel()[0])
		Line(level + 1, "tavriluxmodel \"%s\"\n", actor.GetToolModel());
	if (!actor.IsActive())
		Line(level + 1, "active \"0\"\n");
	Line(level, "}\n\n");
}

void CChoreoSceneWriter::WriteChannel(const ChoreoChannel &channel, int level)
{
	if (!channel.IsMarkedForSave())
		return;
	Line(level, "channel \"%s\"\n", channel.GetName());
	Line(level, "{\n");
	for (int i = 0; i < channel.GetEventCount(); ++i)
		WriteEvent(*channel.GetEvent(i), level + 1);
	// Only the inactive state is written.
	if (!channel.IsActive())
		Line(level + 1, "active \"0\"\n");
	Line(level, "}\n");
}

void CChoreoSceneWriter::WriteEvent(const CChoreoEvent &event, int level)
{
	if (!event.IsMarkedForSave())
		return;
	const int inner = level + 1;
	Line(level, "event %s \"%s\"\n", ChoreoEventTypeName(event.GetType()), event.GetName());
	Line(level, "{\n");
	// Both times are written even when there is no end time, as the reader would take a missing
	// second value for 1.0.
	Line(inner, "time %f %f\n", event.GetStartTime(), event.GetEndTime());
	Line(inner, "param \"%s\"\n", event.GetParameters());
	if (event.GetParameters2()[0])
		Line(inner, "param2 \"%s\"\n", event.GetParameters2());
	if (event.GetRampCount() > 0)
	{
		Line(inner, "event_ramp\n");
		Line(inner, "{\n");
		for (int i = 0; i < event.GetRampCount(); ++i)
			Line(inner + 1, "%.4f %.4f\n", event.GetRamp(i)->time, event.GetRamp(i)->value);
		Line(inner, "}\n");
	}
	if (event.GetPitch() != 0)
		Line(inner, "pitch \"%i\"\n", event.GetPitch());
	if (event.GetYaw() != 0)
		Line(inner, "yaw \"%i\"\n", event.GetYaw());
	if (event.IsResumeCondition())
		Line(inner, "resumecondition\n");
	if (event.IsLockBodyFacing())
		Line(inner, "lockbodyfacing\n");
	if (event.GetDistanceToTarget() > 0.0f)
		Line(inner, "distancetotarget %.2f\n", event.GetDistanceToTarget());
	if (event.IsFixedLength())
		Line(inner, "fixedlength\n");
	WriteEventTags(event, inner);
	float sequenceDuration = 0.0f;
	if (event.GetType() == GESTURE && event.GetGestureSequenceDuration(sequenceDuration))
		Line(inner, "sequenceduration %f\n", sequenceDuration);
	if (event.IsUsingRelativeTag())
		Line(inner, "relativetag \"%s\" \"%s\"\n", event.GetRelativeTagName(), event.GetRelativeWavName());
	if (event.GetTrackCount() > 0)
	{
		// Sample times are stored in seconds, and this word keeps the reader from multiplying them
		// by the event's duration.
		Line(inner, "flexanimations samples_use_time\n");
		Line(inner, "{\n");
		for (int i = 0; i < event.GetTrackCount(); ++i)
			WriteTrack(*event.GetTrack(i), inner);
		Line(inner, "}\n");
	}
	if (event.GetType() == LOOP)
		Line(inner, "loopcount \"%i\"\n", event.GetLoopCount());
	if (event.GetType() == SPEAK)
	{
		Line(inner, "cctype \"%s\"\n", ChoreoCaptionTypeName(event.GetCaptionType()));
		Line(inner, "cctoken \"%s\"\n", event.GetCaptionToken());
		// Disabled captions drop the combined file flag, while the two flags below are written
		// whatever the caption type.
		if (event.GetCaptionType() != CC_DISABLED && event.IsUsingCombinedFile())
			Line(inner, "cc_usingcombinedfile\n");
		if (event.IsCombinedGendered())
			Line(inner, "cc_combinedusesgender\n");
		if (event.IsCaptionUnattenuated())
			Line(inner, "cc_noattenuate\n");
	}
	Line(level, "}\n");
}

void CChoreoSceneWriter::WriteEventTags(const CChoreoEvent &event, int level)
{
	if (event.GetRelativeTagCount() > 0)
	{
		Line(level, "tags\n");
		Line(level, "{\n");
		for (int i = 0; i < event.GetRelativeTagCount(); ++i)
			Line(level + 1, "\"%s\" %f\n", event.GetRelativeTag(i)->GetName(), event.GetRelativeTag(i)->GetFraction());
		Line(level, "}\n");
	}
	if (event.GetTimingTagCount() > 0)
	{
		Line(level, "flextimingtags\n");
		Line(level, "{\n");
		for (int i = 0; i < event.GetTimingTagCount(); ++i)
		{
			const ChoreoTimingTag *pTag = event.GetTimingTag(i);
			Line(level + 1, "\"%s\" %f %i\n", pTag->GetName(), pTag->GetFraction(), pTag->IsLocked() ? 1 : 0);
		}
		Line(level, "}\n");
	}
	// Each list that has tags gets a block of its own, headed by the name the reader turns back
	// into the list index.
	for (int list = 0; list < NUM_ABS_TAG_TYPES; ++list)
	{
		if (event.GetAbsoluteTagCount(list) == 0)
			continue;
		Line(level, "absolutetags %s\n", ChoreoAbsoluteTagTypeName(list));
		Line(level, "{\n");
		for (int i = 0; i < event.GetAbsoluteTagCount(list); ++i)
		{
			const ChoreoAbsoluteTag *pTag = event.GetAbsoluteTag(list, i);
			Line(level + 1, "\"%s\" %f\n", pTag->GetName(), pTag->GetFraction());
		}
		Line(level, "}\n");
	}
}

void CChoreoSceneWriter::WriteTrack(const CFlexAnimationTrack &track, int level)
{
	// ReadFlexTrack would discard such a track as well.
	if (!track.IsTrackActive() && track.GetSampleCount(0) == 0)
		return;
	const int inner = level + 1;
	// The line stays open for the modifiers, which must keep the order in which ReadFlexTrack
	// tests them. Each Line call indents again, so extra spaces stand between the words.
	Line(inner, "\"%s\"", track.GetFlexControllerName());
	if (!track.IsTrackActive())
		Line(inner, " disabled");
	if (track.IsComboType())
		Line(inner, " combo");
	if (track.GetMin(0) != 0.0f || track.GetMax(0) != 1.0f)
		Line(inner, " range %.1f %.1f", track.GetMin(0), track.GetMax(0));
	Line(inner, "\n");
	WriteSamples(track, 0, inner);
	// The reader expects a second block just when it has seen "combo", so an ordinary track must
	// not write one.
	if (track.IsComboType())
		WriteSamples(track, 1, inner);
}

void CChoreoSceneWriter::WriteSamples(const CFlexAnimationTrack &track, int curve, int level)
{
	Line(level, "{\n");
	for (int i = 0; i < track.GetSampleCount(curve); ++i)
		Line(level + 1, "%.4f %.4f\n", track.GetSample(i, curve)->time, track.GetSample(i, curve)->value);
	Line(level, "}\n");
}

bool CChoreoSceneWriter::SaveTo(IQFileSystem *pFileSystem, const char *pszFileName) const
{
	if (!pFileSystem)
		return false;
	FileHandle_t file = pFileSystem->Open(pszFileName, "wt");
	// When the file can't be opened nothing is written, and the text stays in m_Text for another
	// try.
	if (file == FILESYSTEM_INVALID_HANDLE)
		return false;
	pFileSystem->Write(m_Text.data(), static_cast<int>(m_Text.size()), file);
	pFileSystem->Close(file);
	return true;
}
