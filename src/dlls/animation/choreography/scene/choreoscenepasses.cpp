// The passes that tie a scene's events together after reading: anchoring to
// speech tags, gesture chaining and caption grouping.
#include "dlls/animation/choreography/events/choreoevent.h"
#include "dlls/animation/choreography/scene/choreoactor.h"
#include "dlls/animation/choreography/scene/choreochannel.h"
#include "dlls/animation/choreography/scene/choreorelativetagindex.h"
#include "dlls/animation/choreography/scene/choreoscene.h"

#include <algorithm>

void ChoreoScene::ResolveRelativeTags()
{
	const bool bAnyAnchored = std::any_of(m_Events.begin(), m_Events.end(),
										  [](const CChoreoEvent *pEvent) { return pEvent->IsUsingRelativeTag(); });
	// The tag index is built only when some event is anchored, so a scene without anchors skips
	// both the index and the walk.
	if (!bAnyAnchored)
		return;
	CChoreoRelativeTagIndex index(*this);
	for (ChoreoActor *pActor : m_Actors)
	{
		for (int c = 0; c < pActor->GetChannelCount(); ++c)
		{
			ChoreoChannel *pChannel = pActor->GetChannel(c);
			for (int e = 0; e < pChannel->GetEventCount(); ++e)
			{
				CChoreoEvent *pEvent = pChannel->GetEvent(e);
				if (!pEvent->IsUsingRelativeTag())
					continue;
				if (ChoreoRelativeTag *pTag = index.Find(pEvent->GetRelativeWavName(), pEvent->GetRelativeTagName()))
				{
					// The shift is the tag's start minus the event's own start: a tag at 3.5 and
					// an event at 2.0 give an offset of 1.5.
					pEvent->OffsetTime(pTag->GetStartTime() - pEvent->GetStartTime());
					continue;
				}
				IndentedPrint(0, "Event %s was missing tag %s for wav %s\n", pEvent->GetName(),
							  pEvent->GetRelativeTagName(), pEvent->GetRelativeWavName());
				// With the flag cleared the event keeps the start it already has, and a later pass
				// skips it instead of printing the message again.
				pEvent->SetUsingRelativeTag(false);
			}
		}
	}
}

void ChoreoScene::ReconcileAfterReading()
{
	// Anchoring comes first because it moves events, so the chaining and grouping below work on
	// the shifted times.
	ResolveRelativeTags();
	for (ChoreoActor *pActor : m_Actors)
	{
		for (int c = 0; c < pActor->GetChannelCount(); ++c)
			pActor->GetChannel(c)->ChainGestures();
	}
	for (ChoreoActor *pActor : m_Actors)
	{
		for (int c = 0; c < pActor->GetChannelCount(); ++c)
			pActor->GetChannel(c)->GroupCaptions();
	}
}
