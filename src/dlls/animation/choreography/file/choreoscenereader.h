// CChoreoSceneReader: builds a scene's actors, channels and events from the
// tokens of a scene file. Problems are reported through the tokenizer and
// reading goes on.
#pragma once

#include "dlls/animation/choreography/events/choreosample.h"

class ChoreoActor;
class ChoreoChannel;
class ChoreoScene;
class CChoreoEvent;
class ISceneTokenProcessor;

class CChoreoSceneReader
{
public:
	CChoreoSceneReader(ChoreoScene &scene, ISceneTokenProcessor &tokens);

	// The top level of a scene file, up to its end or an unexpected key.
	void ReadScene();
	// A file of event blocks, read into the actor and channel given.
	void ReadEvents(ChoreoActor *pActor, ChoreoChannel *pChannel);

private:
	// Each reads the next token and answers whether it is the end (empty).
	bool NextIsEnd(bool bCrossLine);
	// pszKeyword is in lower case.
	bool TokenIs(const char *pszKeyword);
	float NextFloat();
	int NextInt();
	// Reads "{"; reports the message when it is something else.
	void ExpectOpenBrace(const char *pszMessage);
	// Moves to the next entry of a block whose "{" is read: false at its
	// closing "}" or, reporting pszEndError, at the end of the input.
	bool NextBlockEntry(const char *pszEndError);

	// False when the input ended inside the block.
	bool ReadActor();
	bool ReadChannel(ChoreoActor *pActor);
	void ReadEvent(ChoreoActor *pActor, ChoreoChannel *pChannel);
	void ReadEventKey(CChoreoEvent *pEvent, float oldRamp[3], bool &bOldRamp);
	void ReadRelativeTags(CChoreoEvent *pEvent);
	void ReadTimingTags(CChoreoEvent *pEvent);
	void ReadTimingTagBlock(CChoreoEvent *pEvent);
	void ReadAbsoluteTags(CChoreoEvent *pEvent);
	void ReadAbsoluteTagBlock(CChoreoEvent *pEvent, int list);
	void ReadSamples(ChoreoSampleList &samples);
	// Time and value pairs up to the block's "}"; false when the input ended first.
	bool ReadSampleEntries(ChoreoSampleList &samples, const char *pszEndError);
	void ReadFlexAnimations(CChoreoEvent *pEvent);
	// False when the input ended inside the track.
	bool ReadFlexTrack(CChoreoEvent *pEvent, bool bSamplesUseTime);
	bool ReadFlexCurve(ChoreoSampleList &samples);
	void ReadScaleSettings();
	void ConvertOldRamp(CChoreoEvent *pEvent, const float oldRamp[3]);

	ChoreoScene &m_Scene;
	ISceneTokenProcessor &m_Tokens;
	// The scene's stop time as reading goes, which a scene ramp is cut to
	// without walking every event again.
	float m_flStopTime;
};
