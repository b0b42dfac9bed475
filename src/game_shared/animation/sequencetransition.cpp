/*
 * Finds the next step from one sequence to another over the model's node graph. Each call yields a
 * single step, so a caller repeats it with the returned sequence and direction as the new current
 * state until it gets the goal.
 */
#include "game_shared/animation/sequencetransition.h"

#include "game_shared/animation/sequenceresolution.h"
#include "game_shared/studio/studioheader.h"
#include "ostrum0/dbg.h"

namespace
{
void SetTransitionDirection(int *pDirection, int nDirection)
{
	if (pDirection)
		*pDirection = nDirection;
}

// The sequence that leads from node to next: forwards when it enters at node
// and leaves at next, backwards when it is reversible and runs the other way;
// -1 when none does.
int SequenceBetween(const StudioHeader_t *pStudioHdr, int nNode, int nNext, int *pDirection)
{
	for (int s = 0; s < pStudioHdr->SequenceCount(); ++s)
	{
		const int nEntry = pStudioHdr->SequenceEntryNode(s);
		const int nExit = pStudioHdr->SequenceExitNode(s);
		if (nEntry == nNode && nExit == nNext)
		{
			SetTransitionDirection(pDirection, 1);
			return s;
		}
		// Non-zero node flags mark a sequence as playable in reverse. The lowest-numbered sequence
		// that fits either way wins.
		if (pStudioHdr->SequenceDesc(s).m_nNodeFlags != 0 && nExit == nNode && nEntry == nNext)
		{
			SetTransitionDirection(pDirection, -1);
			return s;
		}
	}
	return -1;
}
} // namespace

int FindTransitionSequence(const StudioHeader_t *pStudioHdr, int nCurrent, int nGoal, int *pDirection)
{
	if (!IsValidSequence(pStudioHdr, nCurrent) || !IsValidSequence(pStudioHdr, nGoal))
		return nGoal;
	const int nGoalEntry = pStudioHdr->SequenceEntryNode(nGoal);
	// Node 0 means the sequence is not tied to the graph, so the goal can start directly.
	if (pStudioHdr->SequenceEntryNode(nCurrent) == 0 || nGoalEntry == 0)
	{
		SetTransitionDirection(pDirection, 1);
		return nGoal;
	}
	const bool bForwards = !pDirection || *pDirection > 0;
	// A sequence played backwards ends at its entry node. A missing direction counts as forwards.
	const int nNode = bForwards ? pStudioHdr->SequenceExitNode(nCurrent) : pStudioHdr->SequenceEntryNode(nCurrent);
	if (nNode == nGoalEntry)
	{
		SetTransitionDirection(pDirection, 1);
		return nGoal;
	}
	// If the way from node 1 to node 3 leads through 2, this gives 2, and the sequence joining 1
	// and 2 is returned.
	const int nNext = pStudioHdr->Transition(nNode, nGoalEntry);
	if (nNext == 0)
		return nGoal;
	const int nSequence = SequenceBetween(pStudioHdr, nNode, nNext, pDirection);
	if (nSequence >= 0)
		return nSequence;
	DevMsg(2, "error in transition graph: %s to %s\n", pStudioHdr->NodeName(nNode), pStudioHdr->NodeName(nGoalEntry));
	return nGoal;
}
