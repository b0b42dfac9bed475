/*
 * Picks hints from the server-wide list for NPCs and other callers, and prints or draws the list
 * for debugging. Each hint is judged by its own PassesCriteria; the functions here choose the
 * order of testing and which of the passing hints wins. FindForNPC builds the criteria and hands
 * them to FindRandom or FindBest. Both keep their answer in s_pLastFound, from which the next
 * FindBest starts, so a hint must be forgotten here before it is destroyed.
 */
#include "dlls/ai/nodes/ai_hintsearch.h"

#include "dlls/ai/ai_basenpc.h"
#include "dlls/ai/nodes/ai_hint.h"
#include "dlls/ai/nodes/ai_hintcriteria.h"
#include "dlls/ai/nodes/ai_nodeeditor.h"
#include "dlls/entities/debug/debugoverlay.h"
#include "dlls/entities/util/engineservices.h"
#include "ostrum0/dbg.h"
#include "ostrum1/convar/convar.h"

#include <cstdio>

namespace
{
// The distance a nearest search starts from: farther hints never pass.
constexpr float NEAREST_START_DISTANCE = 56755.84f;

const Vector HINT_BOX_MINS(-3, -3, -3);
const Vector HINT_BOX_MAXS(3, 3, 3);
constexpr float HINT_DIRECTION_LENGTH = 12.0f;
} // namespace

CAI_Hint *CAI_HintSearch::s_pLastFound = nullptr;

ConCommand ai_dump_hints("ai_dump_hints", CAI_HintSearch::DumpAll, "", 0);

void CAI_HintSearch::ForgetHint(const CAI_Hint *pHint)
{
	if (s_pLastFound == pHint)
		s_pLastFound = nullptr;
}

CAI_Hint *CAI_HintSearch::FindBest(CAI_BaseNPC *pNPC, const Vector &position, const HintCriteria &criteria)
{
	CAI_Hint *pFirst = CAI_Hint::GetFirstHint();
	if (!pFirst)
		return nullptr;
	// From the hint after the last one found round to it; the last one found
	// is tested only when it is the sole hint.
	CAI_Hint *pStop = s_pLastFound;
	// With hints A, B, C and B found last, the order is C, then A. A search without
	// HINT_FLAG_NEAREST takes the first that passes, so repeated calls move round the list when
	// several hints pass.
	CAI_Hint *pStart = pStop && pStop->GetNextHint() ? pStop->GetNextHint() : pFirst;
	float flNearest = NEAREST_START_DISTANCE;
	CAI_Hint *pBest = nullptr;
	CAI_Hint *pHint = pStart;
	do
	{
		if (pHint->PassesCriteria(pNPC, criteria, position, &flNearest))
		{
			if (!criteria.HasFlag(HINT_FLAG_NEAREST))
			{
				s_pLastFound = pHint;
				return pHint;
			}
			pBest = pHint;
		}
		pHint = pHint->GetNextHint();
		if (!pHint)
		{
			// Without a last found hint the walk began at the head, so the end of the list is the
			// end of the search.
			if (!pStop)
				break;
			pHint = pFirst;
		}
	} while (pHint != pStop && pHint != pStart);
	// A search that finds nothing stores null, so the next one starts at the head.
	s_pLastFound = pBest;
	return pBest;
}

CAI_Hint *CAI_HintSearch::FindBest(const Vector &position, const HintCriteria &criteria)
{
	return FindBest(nullptr, position, criteria);
}

CAI_Hint *CAI_HintSearch::FindBest(CBaseEntity *pEntity, const HintCriteria &criteria)
{
	if (!pEntity)
		return nullptr;
	// An entity that is no NPC gives only its position; the tests that need an NPC are then
	// skipped.
	return FindBest(pEntity->IsNPC() ? static_cast<CAI_BaseNPC *>(pEntity) : nullptr, pEntity->GetAbsOrigin(), criteria);
}

int CAI_HintSearch::CollectAll(CAI_BaseNPC *pNPC, const Vector &position, const HintCriteria &criteria,
							   std::vector<CAI_Hint *> &hints)
{
	// The copy drops the nearest flag, so distance cannot turn hints away. Hints are added to what
	// the vector already holds, and the returned count includes those.
	HintCriteria unordered = criteria;
	unordered.ClearFlag(HINT_FLAG_NEAREST);
	for (CAI_Hint *pHint = CAI_Hint::GetFirstHint(); pHint; pHint = pHint->GetNextHint())
	{
		if (pHint->PassesCriteria(pNPC, unordered, position, nullptr))
			hints.push_back(pHint);
	}
	return static_cast<int>(hints.size());
}

CAI_Hint *CAI_HintSearch::FindRandom(CAI_BaseNPC *pNPC, const Vector &position, const HintCriteria &criteria)
{
	std::vector<CAI_Hint *> hints;
	CollectAll(pNPC, position, criteria, hints);
	// The upper bound is inclusive, hence the - 1; an empty list never reaches the random call.
	s_pLastFound = hints.empty() ? nullptr : hints[EngineRandomInt(0, static_cast<int>(hints.size()) - 1)];
	return s_pLastFound;
}

CAI_Hint *CAI_HintSearch::FindForNPC(CAI_BaseNPC *pNPC, int hintType, int flags, float maxDistance,
									 const Vector *pPosition)
{
	if (!pNPC)
		return nullptr;
	HintCriteria criteria;
	criteria.SetFlag(flags);
	criteria.SetHintType(hintType);
	if (flags & HINT_FLAG_USE_GROUP)
		criteria.SetGroup(pNPC->GetHintGroup());
	const Vector position = pPosition ? *pPosition : pNPC->GetAbsOrigin();
	// The distance limit is an include zone, whose test is strict: with a maxDistance of 100, a
	// hint exactly 100 away fails.
	criteria.AddIncludePosition(position, maxDistance);
	if (flags & HINT_FLAG_RANDOM)
		return FindRandom(pNPC, position, criteria);
	return FindBest(pNPC, position, criteria);
}

int CAI_HintSearch::ParseFlags(const char *pszText)
{
	return ParseHintFlags(pszText);
}

void CAI_HintSearch::FixupAllTargets()
{
	for (CAI_Hint *pHint = CAI_Hint::GetFirstHint(); pHint; pHint = pHint->GetNextHint())
		pHint->FixupTargetNode();
}

void CAI_HintSearch::DumpAll()
{
	for (CAI_Hint *pHint = CAI_Hint::GetFirstHint(); pHint; pHint = pHint->GetNextHint())
	{
		const Vector &origin = pHint->GetAbsOrigin();
		Msg("(%.1f, %.1f, %.1f) -- Node ID: %d; BZ id %d; type %d\n", origin.x, origin.y, origin.z,
			pHint->GetNodeId(), pHint->GetBZNodeId(), pHint->HintType());
	}
}

void CAI_HintSearch::DrawAll(float flDuration)
{
	const int hull = NodeEditor().GetEditHull();
	for (CAI_Hint *pHint = CAI_Hint::GetFirstHint(); pHint; pHint = pHint->GetNextHint())
	{
		const Vector position = pHint->GetPosition(hull);
		int r = 0, g = 0, b = 255;
		// Grey is disabled, red is held, amber is resting and blue is free. The first that applies
		// wins, so a disabled hint that is held shows grey.
		if (pHint->IsDisabled())
			r = g = b = 100;
		else if (CBaseEntity *pOwner = pHint->User())
		{
			r = 255, g = 0, b = 0;
			DebugDrawText(position + Vector(6, 6, 6), pOwner->GetDebugName(), false, flDuration);
			DebugDrawLine(position, pOwner->WorldSpaceCenter(), 128, 128, 128, false, 0.0f);
		}
		else if (pHint->GetNextUseTime() > CurrentTime())
			r = 200, g = 150, b = 10;
		DebugDrawBox(position, HINT_BOX_MINS, HINT_BOX_MAXS, r, g, b, 255, flDuration);
		DebugDrawLine(position, position + pHint->GetDirection() * HINT_DIRECTION_LENGTH, r, g, b, false, flDuration);
		char text[64];
		if (pHint->GetNode())
			std::snprintf(text, sizeof(text), "(%d), (%d)", pHint->HintType(), pHint->GetNodeId());
		else
			std::snprintf(text, sizeof(text), "(%d)", pHint->HintType());
		DebugDrawText(position + Vector(0, 6, 8), text, false, flDuration);
	}
}
