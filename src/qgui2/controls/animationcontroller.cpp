/*
 * Parses a text script into named events of timed commands and plays them on panels found from the
 * controller's parent. Starting an event turns its animate commands into running animations and
 * its other commands into waiting messages, both stamped with absolute times. An update stores the
 * caller's time, runs the due messages and then steps the running animations: read a start value
 * once, interpolate, write to the panel. Names are kept as symbols of one shared table, so they
 * compare as ids. Panels may call back into the controller while they are asked or told a value,
 * which is why both lists tolerate changes during a pass.
 */
#include "qgui2/controls/animationcontroller.h"

#include "interfaces/iqfilesystem.h"
#include "interfaces/iqguischeme.h"
#include "interfaces/iqguisurface.h"
#include "ostrum0/dbg.h"
#include "ostrum1/keyvalues/keyvalues.h"
#include "ostrum1/text/tokenizer.h"
#include "qgui2/controls/boundinterfaces.h"
#include "qgui2/controls/inertservices.h"
#include "qstdlib/random.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <strings.h>
#include <utility>

namespace qgui
{
namespace animscript
{
// Every controller's script names, case-insensitive; lives as long as the module.
CSymbolTable g_ScriptSymbols(0, 32, true);

constexpr int SCRIPT_TOKEN_SIZE = 1024;
// The longest "(align:panel)" reference read from a coordinate.
constexpr std::size_t ALIGNMENT_TEXT_SIZE = 256;

// Null is stored as the empty string. The result can be UTL_INVAL_SYMBOL when the table has no
// room, so code that acts on a symbol tests for that value first.
UtlSymId_t AddSymbol(const char *pszText)
{
	return g_ScriptSymbols.AddString(pszText ? pszText : "");
}

const char *SymbolText(UtlSymId_t symbol)
{
	return g_ScriptSymbols.String(symbol);
}

// The next token into pszToken; keeps reading empty tokens once the text is over.
const char *NextToken(const char *pszPos, char (&szToken)[SCRIPT_TOKEN_SIZE])
{
	// The array reference in the signature ties the caller's buffer to the size passed here, so a
	// buffer of another size does not compile.
	return ReadScriptToken(pszPos, szToken, SCRIPT_TOKEN_SIZE, nullptr, &ScriptBreakSetWithColon());
}

// A float as an int, truncated toward zero; out-of-range values stop at the
// int limits and a value that is not a number reads 0.
int TruncateToInt(float flValue)
{
	// This test has to come first: comparisons with NaN are false, so it would otherwise reach the
	// cast, which is undefined for it.
	if (std::isnan(flValue))
		return 0;
	// As a float this limit is really 2147483648. The next float below it is 2147483520, which
	// fits an int, so whatever passes this test can be cast.
	if (flValue >= 2147483647.0f)
		return INT_MAX;
	if (flValue <= -2147483648.0f)
		return INT_MIN;
	return static_cast<int>(flValue);
}

// Coordinate sums are made in 64 bits and cut here, so that a huge script number stops at the
// limit and does not overflow.
int ClampToInt(std::int64_t nValue)
{
	return static_cast<int>(std::clamp<std::int64_t>(nValue, INT_MIN, INT_MAX));
}

// C atoi, with a number past the int range stopping at its limit.
int ReadInteger(const char *pszText)
{
	// Reading stops at the first character that is no digit: "12 40" gives 12 and text without a
	// number gives 0. ParseAnimateValue relies on this to read x from a whole "x y" text.
	const long long nValue = std::strtoll(pszText, nullptr, 10);
	return ClampToInt(nValue);
}

// Maps a name to a cell of a 3 by 3 grid counted row by row, code = row * 3 + column. Southeast is
// row 2, column 2, hence 8. GetRelativeOffset takes the code apart again with % and /, so the
// numbering must not change on one side alone.
struct AlignmentName_t
{
	const char *m_pszName;
	int m_nCode;
};

constexpr AlignmentName_t ALIGNMENT_NAMES[] = {
	{"northwest", 0}, {"nw", 0}, {"north", 1}, {"n", 1},		{"northeast", 2}, {"ne", 2},
	{"west", 3},	  {"w", 3},	 {"center", 4}, {"c", 4},		{"east", 5},	  {"e", 5},
	{"southwest", 6}, {"sw", 6}, {"south", 7},	{"s", 7},		{"southeast", 8}, {"se", 8},
};

// 0 for a name not in the table.
int AlignmentCode(const char *pszName)
{
	for (const AlignmentName_t &entry : ALIGNMENT_NAMES)
	{
		if (strcasecmp(entry.m_pszName, pszName) == 0)
			return entry.m_nCode;
	}
	// This is also the code of northwest, so an unknown name aligns to the top left corner.
	return 0;
}

// Interpolator words; any other word is linear.
int InterpolatorFromWord(const char *pszWord, bool &bHasParam)
{
	// The flag tells the caller whether another token belongs to the word. A wrong answer would
	// shift the tokens after it, and the start time would be read as the parameter or the other
	// way round.
	bHasParam = false;
	if (strcasecmp(pszWord, "Accel") == 0)
		return INTERPOLATOR_ACCELERATE;
	if (strcasecmp(pszWord, "Deaccel") == 0)
		return INTERPOLATOR_DECELERATE;
	if (strcasecmp(pszWord, "Spline") == 0)
		return INTERPOLATOR_SPLINE;
	if (strcasecmp(pszWord, "Pulse") == 0)
	{
		bHasParam = true;
		return INTERPOLATOR_PULSE;
	}
	if (strcasecmp(pszWord, "Flicker") == 0)
	{
		bHasParam = true;
		return INTERPOLATOR_FLICKER;
	}
	return INTERPOLATOR_LINEAR;
}

// The other command words, with the number of symbol tokens before the delay.
struct CommandWord_t
{
	const char *m_pszWord;
	int m_nType;
	// At most 3, as ParseEventBody has three slots to fill: m_Name, m_Variable and m_Value, in
	// that order.
	int m_nSymbols;
};

// The animate command is absent because its tokens do not follow the "symbols, then delay" form;
// ParseEventBody handles it before it searches this table.
constexpr CommandWord_t COMMAND_WORDS[] = {
	{"runevent", SCRIPT_RUN_EVENT, 1},
	{"stopevent", SCRIPT_STOP_EVENT, 1},
	{"stopanimation", SCRIPT_STOP_ANIMATION, 2},
	{"StopPanelAnimations", SCRIPT_STOP_PANEL_ANIMATIONS, 1},
	{"SetFont", SCRIPT_SET_FONT, 3},
	{"SetTexture", SCRIPT_SET_TEXTURE, 3},
	{"SetString", SCRIPT_SET_STRING, 3},
};

constexpr double PULSE_PI = 3.141592653589793;
} // namespace animscript

AnimationController::AnimationController(Panel *pParent) : Panel(pParent)
{
	// A function-local static runs its initializer once, so further controllers do not register
	// the maps again.
	static const bool s_bRegistered = [] {
		RegisterPanelMessageMap("AnimationController", "Panel");
		RegisterPanelAnimationMap("AnimationController", "Panel");
		return true;
	}();
	(void)s_bRegistered;

	SetVisible(false);
	// Makes ScaleIfProportional scale the coordinates and sizes of scripts, given that a scheme
	// manager exists.
	SetProportional(true);

	// The variables handled through direct panel calls. A variable with another name goes through
	// RequestInfo and SetInfo. These symbols must be set before a script is parsed, since
	// ParseAnimateValue picks the value format by comparing with them.
	m_PositionSymbol = animscript::AddSymbol("position");
	m_SizeSymbol = animscript::AddSymbol("size");
	m_FgColorSymbol = animscript::AddSymbol("fgcolor");
	m_BgColorSymbol = animscript::AddSymbol("bgcolor");
	m_XPosSymbol = animscript::AddSymbol("xpos");
	m_YPosSymbol = animscript::AddSymbol("ypos");
	m_WideSymbol = animscript::AddSymbol("wide");
	m_TallSymbol = animscript::AddSymbol("tall");
}

AnimationController::~AnimationController() = default;

PanelMessageMap *AnimationController::GetMessageMap()
{
	static PanelMessageMap *s_pMap = FindOrAddPanelMessageMap("AnimationController");
	return s_pMap;
}

PanelAnimationMap *AnimationController::GetAnimMap()
{
	static PanelAnimationMap *s_pMap = FindOrAddPanelAnimationMap("AnimationController");
	return s_pMap;
}

// Old events are dropped before the file is opened, so a failed load does not bring them back.
// Running animations and waiting messages hold copies of their command data and therefore go on
// unless bClearAll is set.
bool AnimationController::LoadScriptFile(const char *pszFileName, bool bClearAll)
{
	const std::string fileName = pszFileName ? pszFileName : "";
	// Recorded before the open, so ReloadScriptFile tries the same name again even if this load
	// fails.
	m_ScriptFileName = fileName;
	m_Events.clear();
	if (bClearAll)
		CancelAllAnimations();

	IQFileSystem *pFiles = filesystem();
	FileHandle_t file = pFiles ? pFiles->Open(fileName.c_str(), "rt", nullptr) : FILESYSTEM_INVALID_HANDLE;
	if (file == FILESYSTEM_INVALID_HANDLE)
	{
		Warning("Couldn't find script file %s\n", fileName.c_str());
		return false;
	}
	// The upper limit keeps the size within the int that Read takes; a negative size counts as an
	// empty file.
	const std::int64_t nSize = std::clamp<std::int64_t>(pFiles->Size(file), 0, INT_MAX - 1);
	std::string text(static_cast<std::size_t>(nSize) + 1, '\0');
	const int nRead = pFiles->Read(text.data(), static_cast<int>(nSize), file);
	// A text mode read may return fewer bytes than the file size, and a failed one may return a
	// negative count. With a size of 100 and 96 bytes read, the text is cut to 96; with -1 it
	// becomes empty.
	text.resize(static_cast<std::size_t>(std::clamp<std::int64_t>(nRead, 0, nSize)));
	pFiles->Close(file);
	return ParseScriptText(text.c_str());
}

bool AnimationController::ReloadScriptFile()
{
	if (!m_ScriptFileName)
		return false;
	const std::string fileName = *m_ScriptFileName;
	// Passing false leaves what is playing alone, which matters because automatic reloading comes
	// through here whenever a sequence is started.
	return LoadScriptFile(fileName.c_str(), false);
}

void AnimationController::SetAutoReloadScript(bool bState)
{
	// While set, StartAnimationSequence reads the script file again before it looks up the event.
	m_bAutoReload = bState;
}

// Appends the events of the text to m_Events and stops at the first error, keeping the events
// completed before it. Events of the same name are all stored, but lookups take the first.
bool AnimationController::ParseScriptText(const char *pszText)
{
	// The size is taken once per parse and worked into the coordinates, so those measured from the
	// right, the bottom or the centre stay at this screen size until the script is parsed again.
	if (IQGuiSurface *pSurface = surface())
		pSurface->GetScreenSize(m_nParseScreenWide, m_nParseScreenTall);
	else
		m_nParseScreenWide = m_nParseScreenTall = 0;

	char szToken[animscript::SCRIPT_TOKEN_SIZE];
	const char *pszPos = pszText;
	for (;;)
	{
		pszPos = animscript::NextToken(pszPos, szToken);
		// Running out of text is the normal end here, between events; anywhere later in the loop
		// it is an error.
		if (!pszPos)
			return true;
		if (strcasecmp(szToken, "event") != 0)
		{
			Warning("Couldn't parse script file: expected 'event', found '%s'\n", szToken);
			return false;
		}
		pszPos = animscript::NextToken(pszPos, szToken);
		if (!pszPos)
		{
			Warning("Couldn't parse script file: expected <event name>, found nothing\n");
			return false;
		}
		ScriptEvent_t event;
		event.m_Name = animscript::AddSymbol(szToken);
		// Copied because the next token overwrites szToken and the warning still needs the name.
		const std::string eventName = szToken;
		pszPos = animscript::NextToken(pszPos, szToken);
		// The end of the text needs no test of its own: it yields an empty token, which is not
		// "{".
		if (strcmp(szToken, "{") != 0)
		{
			Warning("Couldn't parse script sequence '%s': expected '{', found '%s'\n", eventName.c_str(), szToken);
			return false;
		}
		// An event is stored only after its closing brace was read, so a half-parsed one cannot be
		// started.
		if (!ParseEventBody(pszPos, event))
			return false;
		m_Events.push_back(std::move(event));
	}
}

// Takes pszPos just after the opening brace and leaves it just after the closing one, where
// ParseScriptText looks for the next event.
bool AnimationController::ParseEventBody(const char *&pszPos, ScriptEvent_t &event)
{
	char szToken[animscript::SCRIPT_TOKEN_SIZE];
	for (;;)
	{
		pszPos = animscript::NextToken(pszPos, szToken);
		if (pszPos && strcmp(szToken, "}") == 0)
			return true;

		ScriptCommand_t command;
		if (pszPos && strcasecmp(szToken, "animate") == 0)
		{
			ParseAnimateCommand(pszPos, command);
			// The event lasts until its latest animate command ends: one running 0.3 from 0 and
			// one running 1.0 from 0.5 give 1.5. Delays of the other commands do not count.
			event.m_flDuration = std::max(event.m_flDuration, command.m_flStartTime + command.m_flDuration);
			event.m_Commands.push_back(command);
			continue;
		}

		const animscript::CommandWord_t *pWord = nullptr;
		for (const animscript::CommandWord_t &word : animscript::COMMAND_WORDS)
		{
			if (pszPos && strcasecmp(word.m_pszWord, szToken) == 0)
				pWord = &word;
		}
		// Reached both by an unknown word and by the end of the text, since the tests above demand
		// a non-null pszPos. A missing closing brace therefore ends in this warning.
		if (!pWord)
		{
			Warning("Couldn't parse script sequence '%s': expected <anim command>, found '%s'\n",
					animscript::SymbolText(event.m_Name), szToken);
			return false;
		}
		command.m_nType = pWord->m_nType;
		// A runevent command fills the first slot only; SetFont fills all three with panel,
		// variable and value. The token after them is the delay.
		UtlSymId_t *const symbols[] = {&command.m_Name, &command.m_Variable, &command.m_Value};
		for (int i = 0; i < pWord->m_nSymbols; ++i)
		{
			pszPos = animscript::NextToken(pszPos, szToken);
			*symbols[i] = animscript::AddSymbol(szToken);
		}
		pszPos = animscript::NextToken(pszPos, szToken);
		command.m_flDelay = static_cast<float>(atof(szToken));
		event.m_Commands.push_back(command);
	}
}

// Reads panel, variable, target, interpolator, its parameter if it has one, start time and
// duration. For "Pulse 2 0.5 1" the parameter is 2, the start 0.5 and the duration 1. Missing
// tokens read as empty names and zeros; the null position left behind makes ParseEventBody report
// the error on its next read.
void AnimationController::ParseAnimateCommand(const char *&pszPos, ScriptCommand_t &command)
{
	char szToken[animscript::SCRIPT_TOKEN_SIZE];
	command.m_nType = SCRIPT_ANIMATE;
	pszPos = animscript::NextToken(pszPos, szToken);
	command.m_Name = animscript::AddSymbol(szToken);
	pszPos = animscript::NextToken(pszPos, szToken);
	command.m_Variable = animscript::AddSymbol(szToken);
	pszPos = animscript::NextToken(pszPos, szToken);
	// m_Variable must be set by now, because it decides how the value text is read. A position has
	// to arrive as a single token holding both coordinates.
	ParseAnimateValue(szToken, command);

	pszPos = animscript::NextToken(pszPos, szToken);
	bool bHasParam = false;
	command.m_nInterpolator = animscript::InterpolatorFromWord(szToken, bHasParam);
	if (bHasParam)
	{
		pszPos = animscript::NextToken(pszPos, szToken);
		command.m_flInterpolatorParam = static_cast<float>(atof(szToken));
	}
	pszPos = animscript::NextToken(pszPos, szToken);
	command.m_flStartTime = static_cast<float>(atof(szToken));
	pszPos = animscript::NextToken(pszPos, szToken);
	command.m_flDuration = static_cast<float>(atof(szToken));
}

// Fills the target from a coordinate, up to four numbers or a scheme colour name, depending on the
// variable. Coordinates are already scaled by ParseCoordinate, so the proportional step at the end
// covers sizes only; scaling positions there too would apply the factor twice.
void AnimationController::ParseAnimateValue(const char *pszValue, ScriptCommand_t &command)
{
	float *pflValue = command.m_Target.m_flComponents;
	const UtlSymId_t variable = command.m_Variable;
	if (variable == m_PositionSymbol)
	{
		pflValue[0] = ParseCoordinate(pszValue, m_nParseScreenWide, command.m_Alignment);
		char szToken[animscript::SCRIPT_TOKEN_SIZE];
		// The first call steps over the x token and the second fetches y. A missing y gives an
		// empty token and reads as 0. Both coordinates share one alignment, so a reference in the
		// second replaces that of the first.
		const char *pszPos = animscript::NextToken(pszValue, szToken);
		animscript::NextToken(pszPos, szToken);
		pflValue[1] = ParseCoordinate(szToken, m_nParseScreenTall, command.m_Alignment);
	}
	else if (variable == m_XPosSymbol)
	{
		pflValue[0] = ParseCoordinate(pszValue, m_nParseScreenWide, command.m_Alignment);
	}
	else if (variable == m_YPosSymbol)
	{
		pflValue[0] = ParseCoordinate(pszValue, m_nParseScreenTall, command.m_Alignment);
	}
	else if (pszValue[0])
	{
		const int nRead = sscanf(pszValue, "%f %f %f %f", &pflValue[0], &pflValue[1], &pflValue[2], &pflValue[3]);
		// No leading number means the text is taken as a colour name. The zeros set first remain
		// the result when there is no scheme to ask.
		if (nRead < 1)
		{
			std::fill(pflValue, pflValue + 4, 0.0f);
			IQGuiSchemeManager *pSchemes = scheme();
			IQGuiScheme *pScheme = pSchemes ? pSchemes->GetIScheme(GetScheme()) : nullptr;
			if (pScheme)
			{
				const Color color = pScheme->GetColor(pszValue, Color(0, 0, 0, 0));
				for (int i = 0; i < 4; ++i)
					pflValue[i] = static_cast<float>(color[i]);
			}
		}
	}

	// Sizes are cut to whole units before scaling, so 10.9 scales as 10.
	if (IsProportional())
	{
		if (variable == m_SizeSymbol)
		{
			pflValue[0] = static_cast<float>(ScaleIfProportional(animscript::TruncateToInt(pflValue[0])));
			pflValue[1] = static_cast<float>(ScaleIfProportional(animscript::TruncateToInt(pflValue[1])));
		}
		else if (variable == m_WideSymbol || variable == m_TallSymbol)
		{
			pflValue[0] = static_cast<float>(ScaleIfProportional(animscript::TruncateToInt(pflValue[0])));
		}
	}
}

// Accepts a plain number, "c" plus an offset from the screen centre, "r" plus a distance from the
// far edge, or "(align:panel)" plus an offset from that panel. Unscaled on a 640 wide screen,
// "c-20" gives 300 and "r100" gives 540. The alignment is only recorded here; the panel is looked
// up when the animation runs.
float AnimationController::ParseCoordinate(const char *pszText, int nScreenSize, Alignment_t &alignment)
{
	bool bFromRight = false;
	bool bCentred = false;
	const char *pszNumber = pszText;
	const char *pszClose = pszText[0] == '(' ? strchr(pszText, ')') : nullptr;
	if (pszClose)
	{
		char szReference[animscript::ALIGNMENT_TEXT_SIZE];
		snprintf(szReference, sizeof(szReference), "%s", pszText + 1);
		// Without a colon, or with an empty panel name, the reference is ignored and the number
		// after the parenthesis still counts as an absolute coordinate.
		if (char *pszColon = strchr(szReference, ':'))
		{
			*pszColon = '\0';
			char *pszPanelName = pszColon + 1;
			// The copy holds everything after the opening parenthesis, number included, so the
			// name is cut here. In a very long text the parenthesis may lie past the buffer; the
			// name then ends with the buffer.
			if (char *pszEnd = strchr(pszPanelName, ')'))
				*pszEnd = '\0';
			if (pszPanelName[0])
			{
				alignment.m_bRelative = true;
				alignment.m_AlignPanel = animscript::AddSymbol(pszPanelName);
				alignment.m_nAlignment = animscript::AlignmentCode(szReference);
			}
		}
		pszNumber = pszClose + 1;
	}
	else if (pszText[0] == '(')
	{
		pszNumber = pszText + 1;
	}
	else if (pszText[0] == 'c' || pszText[0] == 'C')
	{
		bCentred = true;
		++pszNumber;
	}
	else if (pszText[0] == 'r' || pszText[0] == 'R')
	{
		bFromRight = true;
		++pszNumber;
	}

	// The number is scaled before it is combined with the screen size, which is not scaled itself.
	// With a factor of 2 on a 1280 wide screen, "r100" becomes 1280 - 200 = 1080. The 64-bit type
	// leaves room for the sum before it is clamped.
	const std::int64_t nNumber = ScaleIfProportional(animscript::ReadInteger(pszNumber));
	std::int64_t nValue = nNumber;
	if (bFromRight)
		nValue = nScreenSize - nNumber;
	else if (bCentred)
		nValue = nNumber + nScreenSize / 2;
	return static_cast<float>(animscript::ClampToInt(nValue));
}

int AnimationController::ScaleIfProportional(int nValue)
{
	IQGuiSchemeManager *pSchemes = scheme();
	return IsProportional() && pSchemes ? pSchemes->ScaleProportional(nValue) : nValue;
}

bool AnimationController::StartAnimationSequence(const char *pszSequenceName)
{
	// This has to precede the lookup, since reloading empties m_Events and would invalidate the
	// iterator found below.
	if (m_bAutoReload)
		ReloadScriptFile();

	// Find does not add the name, so asking for unknown events does not fill the symbol table.
	const UtlSymId_t name = animscript::g_ScriptSymbols.Find(pszSequenceName);
	if (name == UTL_INVAL_SYMBOL)
		return false;
	const auto found = std::find_if(m_Events.begin(), m_Events.end(),
									[name](const ScriptEvent_t &event) { return event.m_Name == name; });
	if (found == m_Events.end())
		return false;

	// Starting an event again replaces its earlier run: leftover animations and messages go first,
	// so two runs do not write the same panels. An unknown name returned above without touching
	// anything.
	RemoveEventItems(name);
	// Running a command only appends to the running and waiting lists, so the
	// event stays where it is meanwhile.
	for (const ScriptCommand_t &command : found->m_Commands)
		RunCommand(name, command);
	return true;
}

// Converts one command into a list entry with absolute times. The panel of an animate command is
// resolved now, and the command is dropped if there is none; messages keep the name and resolve it
// when they fall due. The list entries are copies, so they do not depend on m_Events afterwards.
void AnimationController::RunCommand(UtlSymId_t event, const ScriptCommand_t &command)
{
	if (command.m_nType == SCRIPT_ANIMATE)
	{
		Panel *pPanel = FindAnimatedPanel(command.m_Name, true);
		// A name the full symbol table could not keep names no variable.
		if (!pPanel || command.m_Variable == UTL_INVAL_SYMBOL)
			return;
		RunningAnimation_t animation;
		animation.m_Panel.Set(pPanel);
		animation.m_Event = event;
		animation.m_Variable = command.m_Variable;
		animation.m_EndValue = command.m_Target;
		animation.m_nInterpolator = command.m_nInterpolator;
		animation.m_flInterpolatorParam = command.m_flInterpolatorParam;
		// At time 10, a start of 0.5 and a duration of 2 run the animation from 10.5 to 12.5.
		animation.m_flStartTime = m_flCurrentTime + command.m_flStartTime;
		animation.m_flEndTime = animation.m_flStartTime + command.m_flDuration;
		animation.m_Alignment = command.m_Alignment;
		AppendAnimation(animation);
		return;
	}
	WaitingMessage_t message;
	message.m_nType = command.m_nType;
	message.m_Event = event;
	message.m_Name = command.m_Name;
	message.m_Variable = command.m_Variable;
	message.m_Value = command.m_Value;
	message.m_flTime = m_flCurrentTime + command.m_flDelay;
	m_WaitingMessages.push_back(message);
}

void AnimationController::RemoveEventItems(UtlSymId_t event)
{
	if (event == UTL_INVAL_SYMBOL)
		return;
	// Within a pass over the waiting messages their indexes must stay: they are
	// only marked then.
	for (WaitingMessage_t &message : m_WaitingMessages)
	{
		if (message.m_Event == event)
			message.m_bDone = true;
	}
	if (m_nWaitingPassDepth == 0)
		std::erase_if(m_WaitingMessages, [](const WaitingMessage_t &message) { return message.m_bDone; });
	// Animations are erased at once even if UpdateRunningAnimations is under way, as that pass
	// finds its place again by serial number.
	std::erase_if(m_Animations, [event](const RunningAnimation_t &animation) { return animation.m_Event == event; });
}

// Appending is the one way into the list, and serials only grow, so m_Animations stays sorted by
// serial. FindAnimationAgain does a binary search on that order; inserting elsewhere or reordering
// would break it.
void AnimationController::AppendAnimation(RunningAnimation_t animation)
{
	animation.m_nSerial = ++m_nNextAnimationSerial;
	m_Animations.push_back(std::move(animation));
}

// The time must be stored first, as both passes compare against it. Messages go before animations
// so that an event started by a due message takes its first step in this same update, and a stop
// command acts before the stopped animation writes again.
void AnimationController::UpdateAnimations(float flCurrentTime)
{
	m_flCurrentTime = flCurrentTime;
	UpdateWaitingMessages(false);
	UpdateRunningAnimations(false);
}

// Ignores due times and works at the last stored time. Because messages go first, the animations
// of events they start are completed here as well.
void AnimationController::RunAllAnimationsToCompletion()
{
	UpdateWaitingMessages(true);
	UpdateRunningAnimations(true);
}

// Panels keep the values last written to them; the end values are not applied.
void AnimationController::CancelAllAnimations()
{
	m_Animations.clear();
	m_WaitingMessages.clear();
}

void AnimationController::UpdateWaitingMessages(bool bRunToCompletion)
{
	// A due message is marked done and run; the scan goes on after it, as every
	// message before it was not due and stays so at this time, and what running
	// it adds comes at the end. Done messages are dropped in one go once the
	// outermost pass ends, so that indexes hold while messages run.
	std::vector<UtlSymId_t> eventsRun;
	// Counts nested passes, which arise if a panel told a value calls for another update. Only the
	// outermost may erase, or the indexes of the passes around it would slip.
	++m_nWaitingPassDepth;
	// The size is read again on each turn, so messages added meanwhile are reached in this pass
	// and run if they are due.
	for (std::size_t i = 0; i < m_WaitingMessages.size(); ++i)
	{
		if (m_WaitingMessages[i].m_bDone)
			continue;
		if (!bRunToCompletion && m_WaitingMessages[i].m_flTime > m_flCurrentTime)
			continue;
		// Marked before it runs, so that a nested pass does not run it a second time.
		m_WaitingMessages[i].m_bDone = true;
		// A copy, because running the message may append to the vector and move its elements.
		const WaitingMessage_t message = m_WaitingMessages[i];
		RunWaitingMessage(message, eventsRun);
	}
	if (--m_nWaitingPassDepth == 0)
		std::erase_if(m_WaitingMessages, [](const WaitingMessage_t &message) { return message.m_bDone; });
}

void AnimationController::RunWaitingMessage(const WaitingMessage_t &message, std::vector<UtlSymId_t> &eventsRun)
{
	switch (message.m_nType)
	{
	case SCRIPT_RUN_EVENT:
		if (message.m_Name == UTL_INVAL_SYMBOL)
			return;
		// An event is started at most once per pass. Otherwise an event that runs itself without
		// delay would keep adding due messages and the pass would not end. The skipped message is
		// already marked done, so it is dropped, not postponed.
		if (std::find(eventsRun.begin(), eventsRun.end(), message.m_Name) != eventsRun.end())
			return;
		eventsRun.push_back(message.m_Name);
		StartAnimationSequence(animscript::SymbolText(message.m_Name));
		return;
	case SCRIPT_STOP_EVENT:
		RemoveEventItems(message.m_Name);
		return;
	case SCRIPT_STOP_ANIMATION:
	{
		Panel *pPanel = FindAnimatedPanel(message.m_Name, false);
		if (!pPanel)
			return;
		// Stops one animation, the first match, and spares those of the event that issued the
		// command. An event can thus stop what others do to a variable and animate it itself,
		// whatever the order of its commands.
		const auto found = std::find_if(m_Animations.begin(), m_Animations.end(), [&](const RunningAnimation_t &anim) {
			return !anim.m_bDone && anim.m_Panel == pPanel && anim.m_Variable == message.m_Variable &&
				   anim.m_Event != message.m_Event;
		});
		if (found != m_Animations.end())
			m_Animations.erase(found);
		return;
	}
	case SCRIPT_STOP_PANEL_ANIMATIONS:
	{
		Panel *pPanel = FindAnimatedPanel(message.m_Name, false);
		if (!pPanel)
			return;
		// The same exemption as above, but for all variables of the panel and all matching
		// animations at once.
		std::erase_if(m_Animations, [&](const RunningAnimation_t &anim) {
			return anim.m_Panel == pPanel && anim.m_Event != message.m_Event;
		});
		return;
	}
	case SCRIPT_SET_FONT:
	case SCRIPT_SET_TEXTURE:
	case SCRIPT_SET_STRING:
	{
		// Only the font command searches below the direct children; the flag passed for textures
		// and strings is false.
		Panel *pPanel = FindAnimatedPanel(message.m_Name, message.m_nType == SCRIPT_SET_FONT);
		if (!pPanel || message.m_Variable == UTL_INVAL_SYMBOL || message.m_Value == UTL_INVAL_SYMBOL)
			return;
		const char *pszVariable = animscript::SymbolText(message.m_Variable);
		// The panel receives one key, named after the variable, that holds the new value. The data
		// is destroyed right after the call, so it is valid only while SetInfo runs.
		KeyValues *pData = new KeyValues(pszVariable);
		pData->SetString(pszVariable, animscript::SymbolText(message.m_Value));
		pPanel->SetInfo(pData);
		pData->Destroy();
		return;
	}
	default:
		return;
	}
}

void AnimationController::UpdateRunningAnimations(bool bRunToCompletion)
{
	// Finished animations are marked in the pass and dropped together after it,
	// so the order (a later animation writes last) holds. Asking or telling the
	// panel a value may start or stop animations: the current one is then found
	// again by its serial number.
	std::size_t i = 0;
	while (i < m_Animations.size())
	{
		if (m_Animations[i].m_bDone || (!bRunToCompletion && m_Animations[i].m_flStartTime > m_flCurrentTime))
		{
			++i;
			continue;
		}
		const std::uint64_t nSerial = m_Animations[i].m_nSerial;
		Panel *pPanel = m_Animations[i].m_Panel.Get();
		// The start value is read on the first update at or after the start time, not when the
		// event is started, so an animation with a delay continues from whatever earlier ones have
		// left. Running to completion needs no start value, as it writes the end value directly.
		if (pPanel && !m_Animations[i].m_bStarted && !bRunToCompletion)
		{
			const AnimValue_t startValue = GetValue(m_Animations[i], pPanel);
			// If the animation is gone, i already points at the one that followed it, so the loop
			// goes on without advancing.
			if (!FindAnimationAgain(nSerial, i))
				continue;
			m_Animations[i].m_StartValue = startValue;
			m_Animations[i].m_bStarted = true;
			// Asked again through the handle, since the panel may have been deleted while it
			// answered.
			pPanel = m_Animations[i].m_Panel.Get();
		}
		if (!pPanel)
		{
			m_Animations[i].m_bDone = true;
			++i;
			continue;
		}
		// A copy, because SetValue can call back and change the vector the entry lives in.
		const RunningAnimation_t animation = m_Animations[i];
		// The last step writes the exact end value, so a pulse or flicker also settles there. An
		// animation of zero duration is finished as soon as it starts and does not reach the
		// division by its length.
		const bool bFinished = bRunToCompletion || m_flCurrentTime >= animation.m_flEndTime;
		SetValue(animation, pPanel, bFinished ? animation.m_EndValue : GetInterpolatedValue(animation));
		if (!FindAnimationAgain(nSerial, i))
			continue;
		if (bFinished)
			m_Animations[i].m_bDone = true;
		++i;
	}
	std::erase_if(m_Animations, [](const RunningAnimation_t &animation) { return animation.m_bDone; });
}

// Checks the old index first and searches by serial otherwise. On failure nIndex is left at the
// first animation with a higher serial. For serials 4, 7, 9 with 7 current, removing 4 gives index
// 0 and true; removing 4 and 7 gives index 0, now serial 9, and false.
bool AnimationController::FindAnimationAgain(std::uint64_t nSerial, std::size_t &nIndex) const
{
	if (nIndex < m_Animations.size() && m_Animations[nIndex].m_nSerial == nSerial)
		return true;
	const auto found = std::lower_bound(
		m_Animations.begin(), m_Animations.end(), nSerial,
		[](const RunningAnimation_t &animation, std::uint64_t nWanted) { return animation.m_nSerial < nWanted; });
	nIndex = static_cast<std::size_t>(found - m_Animations.begin());
	return found != m_Animations.end() && found->m_nSerial == nSerial;
}

// Computes how far the animation has come as a fraction of its length, bends it by the
// interpolator and blends all four components with it. UpdateRunningAnimations calls this only for
// animations that have not reached their end time.
AnimationController::AnimValue_t AnimationController::GetInterpolatedValue(const RunningAnimation_t &animation) const
{
	float flPos = (m_flCurrentTime - animation.m_flStartTime) / (animation.m_flEndTime - animation.m_flStartTime);
	switch (animation.m_nInterpolator)
	{
	// Slow at first: halfway through the time, a quarter of the way is done.
	case INTERPOLATOR_ACCELERATE:
		flPos = flPos * flPos;
		break;
	// Fast at first: halfway through the time, about 0.71 of the way is done.
	case INTERPOLATOR_DECELERATE:
		flPos = std::sqrt(flPos);
		break;
	// The parameter is the number of full swings. It begins at the end value, as cos(0) gives a
	// factor of 1. With a parameter of 2, a quarter of the time gives cos(pi) = -1 and factor 0,
	// the start value, and half the time is back at 1.
	case INTERPOLATOR_PULSE:
		flPos = static_cast<float>(
			(std::cos(2.0 * animscript::PULSE_PI * animation.m_flInterpolatorParam * flPos) + 1.0) * 0.5);
		break;
	// Draws anew at each update and jumps between start and end value; the parameter is the chance
	// of the end value, so 0.3 shows it in about three updates of ten.
	case INTERPOLATOR_FLICKER:
		flPos = RandomFloat(0.0f, 1.0f) < animation.m_flInterpolatorParam ? 1.0f : 0.0f;
		break;
	// Eases in and out: a quarter of the time gives 0.15625, half gives 0.5.
	case INTERPOLATOR_SPLINE:
		flPos = 3.0f * flPos * flPos - 2.0f * flPos * flPos * flPos;
		break;
	default:
		break;
	}
	AnimValue_t value;
	for (int i = 0; i < 4; ++i)
	{
		const float flStart = animation.m_StartValue.m_flComponents[i];
		value.m_flComponents[i] = flStart + flPos * (animation.m_EndValue.m_flComponents[i] - flStart);
	}
	return value;
}

Panel *AnimationController::FindAnimatedPanel(UtlSymId_t name, bool bRecurseDown)
{
	// A name the full symbol table could not keep names no panel.
	Panel *pParent = GetParent();
	// A controller without a parent finds no panel, so its scripted commands on panels do nothing;
	// RunAnimationCommand still works, as it is handed the panel.
	if (!pParent || name == UTL_INVAL_SYMBOL)
		return nullptr;
	return pParent->FindChildByName(animscript::SymbolText(name), bRecurseDown);
}

// The reference panel is looked up and measured at each call, so an aligned animation follows it
// when it moves. A missing one gives offset 0, which makes the coordinate absolute.
void AnimationController::GetRelativeOffset(const Alignment_t &alignment, bool bXAxis, int &offset)
{
	offset = 0;
	if (!alignment.m_bRelative)
		return;
	Panel *pAlign = FindAnimatedPanel(alignment.m_AlignPanel, true);
	if (!pAlign)
		return;
	int x = 0, y = 0, wide = 0, tall = 0;
	pAlign->GetBounds(x, y, wide, tall);
	// Column (x) and row (y) of the alignment code: 0 the near edge, 1 the
	// middle reference, 2 the far edge.
	const int nCode = alignment.m_nAlignment >= 1 && alignment.m_nAlignment <= 8 ? alignment.m_nAlignment : 0;
	// Code 2, northeast, gives column 2 and row 0. For a reference at x 10 with a width of 100,
	// the x offset is 110 and the y offset is its top.
	const int nStep = bXAxis ? nCode % 3 : nCode / 3;
	const std::int64_t nOrigin = bXAxis ? x : y;
	const std::int64_t nExtent = bXAxis ? wide : tall;
	if (nStep == 0)
		offset = animscript::ClampToInt(nOrigin);
	else if (nStep == 1)
		offset = animscript::ClampToInt((nOrigin + nExtent) / 2);
	else
		offset = animscript::ClampToInt(nOrigin + nExtent);
}

// Reads the current value in the same terms as the target. Positions are made relative to the
// alignment, so a panel at x 150 with an offset of 110 starts from 40; SetValue adds the offset
// back.
AnimationController::AnimValue_t AnimationController::GetValue(const RunningAnimation_t &animation, Panel *pPanel)
{
	AnimValue_t value;
	float *pflValue = value.m_flComponents;
	const UtlSymId_t variable = animation.m_Variable;
	int x = 0, y = 0, wide = 0, tall = 0;
	int nOffsetX = 0, nOffsetY = 0;
	if (variable == m_PositionSymbol || variable == m_XPosSymbol || variable == m_YPosSymbol)
	{
		pPanel->GetPos(x, y);
		GetRelativeOffset(animation.m_Alignment, true, nOffsetX);
		GetRelativeOffset(animation.m_Alignment, false, nOffsetY);
	}
	if (variable == m_PositionSymbol)
	{
		pflValue[0] = static_cast<float>(static_cast<std::int64_t>(x) - nOffsetX);
		pflValue[1] = static_cast<float>(static_cast<std::int64_t>(y) - nOffsetY);
	}
	else if (variable == m_XPosSymbol)
	{
		pflValue[0] = static_cast<float>(static_cast<std::int64_t>(x) - nOffsetX);
	}
	else if (variable == m_YPosSymbol)
	{
		pflValue[0] = static_cast<float>(static_cast<std::int64_t>(y) - nOffsetY);
	}
	else if (variable == m_SizeSymbol || variable == m_WideSymbol || variable == m_TallSymbol)
	{
		pPanel->GetSize(wide, tall);
		pflValue[0] = static_cast<float>(variable == m_TallSymbol ? tall : wide);
		if (variable == m_SizeSymbol)
			pflValue[1] = static_cast<float>(tall);
	}
	else if (variable == m_FgColorSymbol || variable == m_BgColorSymbol)
	{
		const Color color = variable == m_FgColorSymbol ? pPanel->GetFgColor() : pPanel->GetBgColor();
		for (int i = 0; i < 4; ++i)
			pflValue[i] = static_cast<float>(color[i]);
	}
	else
	{
		const char *pszVariable = animscript::SymbolText(variable);
		KeyValues *pData = new KeyValues(pszVariable);
		if (pPanel->RequestInfo(pData))
		{
			const KeyValues::types_t type = pData->GetValueType(pszVariable);
			// Only float and colour answers are used. Another type, or a panel that does not
			// answer, leaves the components as they were initialized.
			if (type == KeyValues::TYPE_FLOAT)
			{
				pflValue[0] = pData->GetFloat(pszVariable);
			}
			else if (type == KeyValues::TYPE_COLOR)
			{
				const Color color = pData->GetColor(pszVariable);
				for (int i = 0; i < 4; ++i)
					pflValue[i] = static_cast<float>(color[i]);
			}
		}
		pData->Destroy();
	}
	return value;
}

// The counterpart of GetValue. Positions, sizes and colours are truncated to ints; a plain float
// variable is passed on with its fraction.
void AnimationController::SetValue(const RunningAnimation_t &animation, Panel *pPanel, const AnimValue_t &value)
{
	int nValue[4];
	for (int i = 0; i < 4; ++i)
		nValue[i] = animscript::TruncateToInt(value.m_flComponents[i]);
	const UtlSymId_t variable = animation.m_Variable;
	int x = 0, y = 0, wide = 0, tall = 0;
	if (variable == m_PositionSymbol || variable == m_XPosSymbol || variable == m_YPosSymbol)
	{
		int nOffsetX = 0, nOffsetY = 0;
		GetRelativeOffset(animation.m_Alignment, true, nOffsetX);
		GetRelativeOffset(animation.m_Alignment, false, nOffsetY);
		// The current position is read so that animating one axis keeps the other. A lone y
		// coordinate sits in component 0, and only a full position uses component 1.
		pPanel->GetPos(x, y);
		if (variable != m_YPosSymbol)
			x = animscript::ClampToInt(static_cast<std::int64_t>(nOffsetX) + nValue[0]);
		if (variable == m_YPosSymbol)
			y = animscript::ClampToInt(static_cast<std::int64_t>(nOffsetY) + nValue[0]);
		else if (variable == m_PositionSymbol)
			y = animscript::ClampToInt(static_cast<std::int64_t>(nOffsetY) + nValue[1]);
		pPanel->SetPos(x, y);
	}
	else if (variable == m_SizeSymbol)
	{
		pPanel->SetSize(nValue[0], nValue[1]);
	}
	else if (variable == m_WideSymbol || variable == m_TallSymbol)
	{
		// Both sizes are read because SetSize takes the pair; the one not animated is written back
		// unchanged.
		pPanel->GetSize(wide, tall);
		if (variable == m_WideSymbol)
			wide = nValue[0];
		else
			tall = nValue[0];
		pPanel->SetSize(wide, tall);
	}
	else if (variable == m_FgColorSymbol)
	{
		pPanel->SetFgColor(Color(nValue[0], nValue[1], nValue[2], nValue[3]));
	}
	else if (variable == m_BgColorSymbol)
	{
		pPanel->SetBgColor(Color(nValue[0], nValue[1], nValue[2], nValue[3]));
	}
	else
	{
		const char *pszVariable = animscript::SymbolText(variable);
		KeyValues *pData = new KeyValues(pszVariable);
		// The variable carries no type, so the value decides: if components 1 to 3 are all zero,
		// component 0 is sent as a float, otherwise the four go out as a colour.
		if (value.m_flComponents[1] != 0.0f || value.m_flComponents[2] != 0.0f || value.m_flComponents[3] != 0.0f)
			pData->SetColor(pszVariable, Color(nValue[0], nValue[1], nValue[2], nValue[3]));
		else
			pData->SetFloat(pszVariable, value.m_flComponents[0]);
		pPanel->SetInfo(pData);
		pData->Destroy();
	}
}

// Runs a single number without a script; it travels in component 0.
void AnimationController::RunAnimationCommand(Panel *pPanel, const char *pszVariable, float flTargetValue,
											  float flStartDelay, float flDuration, Interpolator_t interpolator)
{
	AnimValue_t target;
	target.m_flComponents[0] = flTargetValue;
	AppendDirectAnimation(pPanel, pszVariable, target, flStartDelay, flDuration, interpolator);
}

void AnimationController::RunAnimationCommand(Panel *pPanel, const char *pszVariable, Color targetValue,
											  float flStartDelay, float flDuration, Interpolator_t interpolator)
{
	AnimValue_t target;
	for (int i = 0; i < 4; ++i)
		target.m_flComponents[i] = static_cast<float>(targetValue[i]);
	AppendDirectAnimation(pPanel, pszVariable, target, flStartDelay, flDuration, interpolator);
}

// Replaces the first pending animation of the same panel and variable, so a new call takes over
// from the old one. Targets are used as given: there is no proportional scaling and no alignment,
// unlike values from a script.
void AnimationController::AppendDirectAnimation(Panel *pPanel, const char *pszVariable, const AnimValue_t &target,
												float flStartDelay, float flDuration, Interpolator_t interpolator)
{
	const UtlSymId_t variable = animscript::AddSymbol(pszVariable);
	if (variable == UTL_INVAL_SYMBOL)
		return;
	const auto found = std::find_if(m_Animations.begin(), m_Animations.end(), [&](const RunningAnimation_t &anim) {
		// Entries already done are passed over; they are dropped anyway, and matching one would
		// leave the live animation in place.
		return !anim.m_bDone && anim.m_Panel == pPanel && anim.m_Variable == variable;
	});
	if (found != m_Animations.end())
		m_Animations.erase(found);

	RunningAnimation_t animation;
	animation.m_Panel.Set(pPanel);
	animation.m_Event = 0;
	animation.m_Variable = variable;
	animation.m_EndValue = target;
	animation.m_nInterpolator = interpolator;
	// Counted from the time of the last update, not from a clock read now, so the delay is only as
	// accurate as that update is recent.
	animation.m_flStartTime = m_flCurrentTime + flStartDelay;
	animation.m_flEndTime = animation.m_flStartTime + flDuration;
	AppendAnimation(animation);
}

// Gives the end of the latest animate command, measured from the start of the event. An unknown
// name gives 0, as does an event whose commands take no time.
float AnimationController::GetAnimationSequenceLength(const char *pszSequenceName)
{
	const UtlSymId_t name = animscript::g_ScriptSymbols.Find(pszSequenceName);
	if (name == UTL_INVAL_SYMBOL)
		return 0.0f;
	for (const ScriptEvent_t &event : m_Events)
	{
		if (event.m_Name == name)
			return event.m_flDuration;
	}
	return 0.0f;
}

namespace animcontrollershared
{
// Made on first use; its owner deletes it when the UI shuts down.
AnimationController *g_pSharedAnimationController = nullptr;
// The time of the owner's last update, kept while there is no controller: a controller made later starts
// at it, so that its first animations run on the owner's clock.
float g_flSharedAnimationTime = 0.0f;
} // namespace animcontrollershared

AnimationController *GetAnimationController()
{
	if (!animcontrollershared::g_pSharedAnimationController)
	{
		animcontrollershared::g_pSharedAnimationController = new AnimationController(nullptr);
		// The lists are still empty, so this only sets the clock. Without it, a one second
		// animation started at an outdated time would already be over at the next real update.
		animcontrollershared::g_pSharedAnimationController->UpdateAnimations(
			animcontrollershared::g_flSharedAnimationTime);
	}
	return animcontrollershared::g_pSharedAnimationController;
}

void UpdateSharedAnimationController(float flCurrentTime)
{
	animcontrollershared::g_flSharedAnimationTime = flCurrentTime;
	if (animcontrollershared::g_pSharedAnimationController)
		animcontrollershared::g_pSharedAnimationController->UpdateAnimations(flCurrentTime);
}

// Pointers obtained earlier from GetAnimationController are dangling after this. Clearing the
// global lets the next request make a new controller, and a second call here does nothing.
void DeleteSharedAnimationController()
{
	delete animcontrollershared::g_pSharedAnimationController;
	animcontrollershared::g_pSharedAnimationController = nullptr;
}
} // namespace qgui
