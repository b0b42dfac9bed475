// The hint search flags (HintCriteria::m_nFlags) and the parser of their text
// form, used by the schedule files' "HintFlags" values: the words "visible",
// "nearest" and "random" in any case, or "none".
#pragma once

enum HintSearchFlags_t
{
	// The hint (or its node) must be visible to the NPC.
	HINT_FLAG_VISIBLE = 0x1,
	// Keep the nearest passing hint instead of the first.
	HINT_FLAG_NEAREST = 0x2,
	// Choose at random among all passing hints.
	HINT_FLAG_RANDOM = 0x4,
	// The NPC's box must fit at the hint.
	HINT_FLAG_CLEAR = 0x8,
	// The NPC search uses the NPC's hint group as the criteria's group.
	HINT_FLAG_USE_GROUP = 0x10,
	// Some player must see the hint.
	HINT_FLAG_SEEN_BY_PLAYER = 0x20,
	// No player may see the hint.
	HINT_FLAG_NOT_SEEN_BY_PLAYER = 0x40,
	// Rejected hints show their reason as debug text for 60 seconds.
	HINT_FLAG_SHOW_FAILURES = 0x80,
	// The hint must be in the NPC's view cone.
	HINT_FLAG_IN_VIEWCONE = 0x100,
	// The hint must be in the NPC's aim cone.
	HINT_FLAG_IN_AIMCONE = 0x200,
	// The NPC must be inside the hint's field of view.
	HINT_FLAG_NPC_IN_HINT_FOV = 0x400,
};

// The flags the text names: 0 for an empty text or one that says "none";
// nearest wins over random, with a message, when the text asks for both.
int ParseHintFlags(const char *pszText);
