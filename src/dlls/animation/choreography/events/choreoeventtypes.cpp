/*
 * Translates event, caption and absolute tag types between their numbers and their text names.
 * Names are found by a linear scan, while numbers index the tables directly, so each entry must
 * sit at the position of its own value. A check during static initialisation reports event and
 * caption entries that break this.
 */
#include "dlls/animation/choreography/events/choreoeventtypes.h"

#include "dlls/animation/choreography/events/choreotext.h"
#include "ostrum0/dbg.h"

// Position is the type number: "speak" stands sixth, so SPEAK must be 5.
const ChoreoNameMapEntry g_NameMap[NUM_CHOREO_EVENT_TYPES] = {
	{UNSPECIFIED, "unspecified"},	 {SECTION, "section"},
	{EXPRESSION, "expression"},		 {LOOKAT, "lookat"},
	{MOVETO, "moveto"},				 {SPEAK, "speak"},
	{GESTURE, "gesture"},			 {SEQUENCE, "sequence"},
	{FACE, "face"},					 {FIRETRIGGER, "firetrigger"},
	{FLEXANIMATION, "flexanimation"}, {SUBSCENE, "subscene"},
	{LOOP, "loop"},					 {INTERRUPT, "interrupt"},
	{STOPPOINT, "stoppoint"},		 {PERMITRESPONSES, "permitresponses"},
	{GENERIC, "generic"},
};

const ChoreoNameMapEntry g_CCNameMap[NUM_CHOREO_CC_TYPES] = {
	{CC_MASTER, "cc_master"},
	{CC_SLAVE, "cc_slave"},
	{CC_DISABLED, "cc_disabled"},
};

namespace
{
// Not covered by the load check; the order here alone decides which number each name gets.
const char *const s_ChoreoAbsoluteTagNames[NUM_ABS_TAG_TYPES] = {"playback_time", "shifted_time"};

// Checks the built-in tables once when the library loads.
const bool s_bChoreoNameMapsVerified = [] {
	ChoreoVerifyNameMaps(g_NameMap, NUM_CHOREO_EVENT_TYPES, g_CCNameMap, NUM_CHOREO_CC_TYPES);
	return true;
}();
} // namespace

void ChoreoVerifyNameMaps(const ChoreoNameMapEntry *pEvents, int eventCount, const ChoreoNameMapEntry *pCaptions,
						  int captionCount)
{
	for (int i = 0; i < eventCount; ++i)
	{
		// An entry left out of a table's initialiser is zero-filled, so it shows up here as a null
		// name.
		if (!pEvents[i].pszName)
			Error("g_NameMap:  Event type at %i has NULL name string!", i);
		if (pEvents[i].value != i)
			Error("g_NameMap:  Event type at %i has wrong value (%i)!", i, pEvents[i].value);
	}
	for (int i = 0; i < captionCount; ++i)
	{
		if (!pCaptions[i].pszName)
			Error("g_NameMap:  CC type at %i has NULL name string!", i);
		if (pCaptions[i].value != i)
			Error("g_CCNameMap:  Event type at %i has wrong value (%i)!", i, pCaptions[i].value);
	}
}

ChoreoEventType ChoreoEventTypeForName(const char *pszName)
{
	for (const ChoreoNameMapEntry &entry : g_NameMap)
	{
		if (ChoreoNamesEqual(entry.pszName, pszName))
			return static_cast<ChoreoEventType>(entry.value);
	}
	// An unknown name gives the same result as "unspecified", so callers can't tell the two apart.
	return UNSPECIFIED;
}

const char *ChoreoEventTypeName(int type)
{
	return type >= 0 && type < NUM_CHOREO_EVENT_TYPES ? g_NameMap[type].pszName : "unspecified";
}

ChoreoCloseCaptionType ChoreoCaptionTypeForName(const char *pszName)
{
	for (const ChoreoNameMapEntry &entry : g_CCNameMap)
	{
		if (ChoreoNamesEqual(entry.pszName, pszName))
			return static_cast<ChoreoCloseCaptionType>(entry.value);
	}
	// Unknown caption names fall back to CC_MASTER, matching the "cc_master" fallback of
	// ChoreoCaptionTypeName.
	return CC_MASTER;
}

const char *ChoreoCaptionTypeName(int type)
{
	return type >= 0 && type < NUM_CHOREO_CC_TYPES ? g_CCNameMap[type].pszName : "cc_master";
}

int ChoreoAbsoluteTagTypeForName(const char *pszName)
{
	for (int i = 0; i < NUM_ABS_TAG_TYPES; ++i)
	{
		if (ChoreoNamesEqual(s_ChoreoAbsoluteTagNames[i], pszName))
			return i;
	}
	// Unlike the other lookups, failure has its own value; check for -1 before indexing with the
	// result.
	return -1;
}

const char *ChoreoAbsoluteTagTypeName(int type)
{
	return type >= 0 && type < NUM_ABS_TAG_TYPES ? s_ChoreoAbsoluteTagNames[type] : "AbsTagType(unknown)";
}
