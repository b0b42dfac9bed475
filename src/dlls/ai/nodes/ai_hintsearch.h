// CAI_HintSearch: the server-wide hint searches over the list of hints, with
// the criteria of a HintCriteria. The last hint a search found is shared by
// every search, so that consecutive searches go round equally good hints.
#pragma once

#include "ostrum1/mathlib/vector.h"

#include <vector>

class CAI_BaseNPC;
class CAI_Hint;
class CBaseEntity;
class HintCriteria;

class CAI_HintSearch
{
public:
	// The first passing hint after the last one found (the nearest passing
	// hint, the later of equals, with HINT_FLAG_NEAREST); null when none passes.
	static CAI_Hint *FindBest(CAI_BaseNPC *pNPC, const Vector &position, const HintCriteria &criteria);
	static CAI_Hint *FindBest(const Vector &position, const HintCriteria &criteria);
	// The entity as the searching NPC (when it is one), from its origin.
	static CAI_Hint *FindBest(CBaseEntity *pEntity, const HintCriteria &criteria);
	// Appends every passing hint in list order; the list's new size.
	static int CollectAll(CAI_BaseNPC *pNPC, const Vector &position, const HintCriteria &criteria,
						  std::vector<CAI_Hint *> &hints);
	static CAI_Hint *FindRandom(CAI_BaseNPC *pNPC, const Vector &position, const HintCriteria &criteria);
	// The NPC's search for a hint of the type within the distance of the
	// position (the NPC's origin when none is given).
	static CAI_Hint *FindForNPC(CAI_BaseNPC *pNPC, int hintType, int flags, float maxDistance,
								const Vector *pPosition = nullptr);

	static int ParseFlags(const char *pszText);
	// Every hint's target node from its editor id, once the graph is ready.
	static void FixupAllTargets();
	// "ai_dump_hints": each hint's origin, node, editor id and type.
	static void DumpAll();
	// Each hint as a box, turned to its direction, for the duration.
	static void DrawAll(float flDuration);

	static CAI_Hint *GetLastFound() { return s_pLastFound; }
	static void ForgetLastFound() { s_pLastFound = nullptr; }
	// Called as a hint goes away.
	static void ForgetHint(const CAI_Hint *pHint);

private:
	static CAI_Hint *s_pLastFound;
};
