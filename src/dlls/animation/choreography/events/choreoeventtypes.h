// The event types, caption types and absolute tag lists of choreography events,
// with the names used in scene files and messages.
#pragma once

enum ChoreoEventType : int
{
	UNSPECIFIED = 0,
	SECTION,
	EXPRESSION,
	LOOKAT,
	MOVETO,
	SPEAK,
	GESTURE,
	SEQUENCE,
	FACE,
	FIRETRIGGER,
	FLEXANIMATION,
	SUBSCENE,
	LOOP,
	INTERRUPT,
	STOPPOINT,
	PERMITRESPONSES,
	GENERIC,

	NUM_CHOREO_EVENT_TYPES
};

enum ChoreoCloseCaptionType : int
{
	CC_MASTER = 0,
	CC_SLAVE,
	CC_DISABLED,

	NUM_CHOREO_CC_TYPES
};

enum ChoreoAbsoluteTagType : int
{
	PLAYBACK = 0,
	SHIFTED,

	NUM_ABS_TAG_TYPES
};

struct ChoreoNameMapEntry
{
	int value;
	const char *pszName;
};

extern const ChoreoNameMapEntry g_NameMap[NUM_CHOREO_EVENT_TYPES];
extern const ChoreoNameMapEntry g_CCNameMap[NUM_CHOREO_CC_TYPES];

// Stops the program through Error when a row of either table has no name or a
// value other than its position. Run once when the library loads.
void ChoreoVerifyNameMaps(const ChoreoNameMapEntry *pEvents, int eventCount, const ChoreoNameMapEntry *pCaptions,
						  int captionCount);

// Text to type compares without regard to case; an unknown name gives
// UNSPECIFIED, CC_MASTER or -1, an unknown value "unspecified", "cc_master" or
// "AbsTagType(unknown)".
ChoreoEventType ChoreoEventTypeForName(const char *pszName);
const char *ChoreoEventTypeName(int type);
ChoreoCloseCaptionType ChoreoCaptionTypeForName(const char *pszName);
const char *ChoreoCaptionTypeName(int type);
int ChoreoAbsoluteTagTypeForName(const char *pszName);
const char *ChoreoAbsoluteTagTypeName(int type);
