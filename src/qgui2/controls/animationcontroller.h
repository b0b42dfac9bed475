// qgui::AnimationController: plays the scripted animations of the panels below
// its parent. A script names events, each a list of timed commands that move a
// panel variable from its current value to a target with an interpolator, run
// or stop other events, stop animations, or set a font, texture or text. The
// owner starts events by name and advances the controller every frame with its
// time. The controller is an invisible, proportional child of the panel whose
// children it animates; one shared controller without a parent takes direct
// animation commands.
#pragma once

#include "ostrum1/containers/symboltable.h"
#include "ostrum1/mathlib/color.h"
#include "qgui2/controls/panel.h"
#include "qgui2/controls/safepanelref.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace qgui
{
// How an animation moves from its start value to its end value.
enum Interpolator_t
{
	INTERPOLATOR_LINEAR = 0,
	INTERPOLATOR_ACCELERATE = 1,
	INTERPOLATOR_DECELERATE = 2,
	INTERPOLATOR_PULSE = 3,
	INTERPOLATOR_FLICKER = 4,
	INTERPOLATOR_SPLINE = 5,
};

// The commands of a script event.
enum ScriptCommandType_t
{
	SCRIPT_ANIMATE = 0,
	SCRIPT_RUN_EVENT = 1,
	SCRIPT_STOP_EVENT = 2,
	SCRIPT_STOP_ANIMATION = 3,
	SCRIPT_STOP_PANEL_ANIMATIONS = 4,
	SCRIPT_SET_FONT = 5,
	SCRIPT_SET_TEXTURE = 6,
	SCRIPT_SET_STRING = 7,
};

class AnimationController : public Panel
{
public:
	explicit AnimationController(Panel *pParent);
	~AnimationController() override;

	PanelMessageMap *GetMessageMap() override;
	PanelAnimationMap *GetAnimMap() override;

	// Remembers the name, forgets every loaded event (with bClearAll also every
	// running animation and waiting command) and reads the file's events. False
	// when the file cannot be opened or does not parse; events read before a
	// parse error stay loaded.
	bool LoadScriptFile(const char *pszFileName, bool bClearAll = false);
	// The remembered file again, keeping what runs; false without one.
	bool ReloadScriptFile();
	// Re-reads the script before each StartAnimationSequence.
	void SetAutoReloadScript(bool bState);

	// Withdraws what the event itself started before and runs its commands;
	// false for an event no loaded script has.
	bool StartAnimationSequence(const char *pszSequenceName);
	// Runs the commands and animations due at that time.
	void UpdateAnimations(float flCurrentTime);
	// Runs every waiting command and finishes every animation at once.
	void RunAllAnimationsToCompletion();
	// Drops every running animation and waiting command.
	void CancelAllAnimations();

	// Animates the panel's variable from its value then towards the target,
	// replacing an animation of that variable already running on the panel.
	void RunAnimationCommand(Panel *pPanel, const char *pszVariable, float flTargetValue, float flStartDelay,
							 float flDuration, Interpolator_t interpolator);
	void RunAnimationCommand(Panel *pPanel, const char *pszVariable, Color targetValue, float flStartDelay,
							 float flDuration, Interpolator_t interpolator);

	// The duration of the first loaded event of that name; 0 without one.
	float GetAnimationSequenceLength(const char *pszSequenceName);

private:
	// Four floats: a scalar in the first, a position or size in the first two,
	// a colour's red, green, blue and alpha in all four.
	struct AnimValue_t
	{
		float m_flComponents[4] = {0.0f, 0.0f, 0.0f, 0.0f};
	};

	// A position read against a corner or the middle of another panel.
	struct Alignment_t
	{
		bool m_bRelative = false;
		UtlSymId_t m_AlignPanel = UTL_INVAL_SYMBOL;
		int m_nAlignment = 0;
	};

	// One command of an event. Animate uses the panel, variable, target,
	// interpolator, times and alignment; the others the first symbol (an event
	// or a panel), the variable and value symbols as they need, and the delay.
	struct ScriptCommand_t
	{
		int m_nType = SCRIPT_ANIMATE;
		UtlSymId_t m_Name = UTL_INVAL_SYMBOL;
		UtlSymId_t m_Variable = UTL_INVAL_SYMBOL;
		UtlSymId_t m_Value = UTL_INVAL_SYMBOL;
		AnimValue_t m_Target;
		int m_nInterpolator = INTERPOLATOR_LINEAR;
		float m_flInterpolatorParam = 0.0f;
		float m_flStartTime = 0.0f;
		float m_flDuration = 0.0f;
		float m_flDelay = 0.0f;
		Alignment_t m_Alignment;
	};

	struct ScriptEvent_t
	{
		UtlSymId_t m_Name = UTL_INVAL_SYMBOL;
		// The latest end (start + duration) of its animate commands.
		float m_flDuration = 0.0f;
		std::vector<ScriptCommand_t> m_Commands;
	};

	struct RunningAnimation_t
	{
		SafePanelRef m_Panel;
		UtlSymId_t m_Event = 0;
		UtlSymId_t m_Variable = UTL_INVAL_SYMBOL;
		bool m_bStarted = false;
		AnimValue_t m_StartValue;
		AnimValue_t m_EndValue;
		int m_nInterpolator = INTERPOLATOR_LINEAR;
		float m_flInterpolatorParam = 0.0f;
		float m_flStartTime = 0.0f;
		float m_flEndTime = 0.0f;
		Alignment_t m_Alignment;
		// Rises with every animation added, so the list is in serial order.
		std::uint64_t m_nSerial = 0;
		// Finished or withdrawn within a pass; dropped when the pass ends.
		bool m_bDone = false;
	};

	// A non-animate command waiting for its time.
	struct WaitingMessage_t
	{
		int m_nType = SCRIPT_RUN_EVENT;
		UtlSymId_t m_Event = UTL_INVAL_SYMBOL;
		UtlSymId_t m_Name = UTL_INVAL_SYMBOL;
		UtlSymId_t m_Variable = UTL_INVAL_SYMBOL;
		UtlSymId_t m_Value = UTL_INVAL_SYMBOL;
		float m_flTime = 0.0f;
		// Run or withdrawn; dropped when the outermost pass over the messages ends.
		bool m_bDone = false;
	};

	bool ParseScriptText(const char *pszText);
	// Reads an event's body after its "{"; false (with the warning given) on an error.
	bool ParseEventBody(const char *&pszPos, ScriptEvent_t &event);
	// The command after its word; pszPos moves past the tokens read.
	void ParseAnimateCommand(const char *&pszPos, ScriptCommand_t &command);
	void ParseAnimateValue(const char *pszValue, ScriptCommand_t &command);
	// A coordinate with its "(align:panel)", "c" or "r" prefix, against the
	// screen's width or height.
	float ParseCoordinate(const char *pszText, int nScreenSize, Alignment_t &alignment);
	int ScaleIfProportional(int nValue);

	void RunCommand(UtlSymId_t event, const ScriptCommand_t &command);
	void RemoveEventItems(UtlSymId_t event);
	void UpdateWaitingMessages(bool bRunToCompletion);
	void RunWaitingMessage(const WaitingMessage_t &message, std::vector<UtlSymId_t> &eventsRun);
	void UpdateRunningAnimations(bool bRunToCompletion);
	// After the panel was asked or told a value (it may have started or stopped
	// animations): nIndex becomes the animation's index again, or that of the
	// next animation when it was removed; true when it is still there.
	bool FindAnimationAgain(std::uint64_t nSerial, std::size_t &nIndex) const;
	void AppendAnimation(RunningAnimation_t animation);
	void AppendDirectAnimation(Panel *pPanel, const char *pszVariable, const AnimValue_t &target, float flStartDelay,
							   float flDuration, Interpolator_t interpolator);

	// A panel among the parent's children by symbol; null without a parent.
	Panel *FindAnimatedPanel(UtlSymId_t name, bool bRecurseDown);
	void GetRelativeOffset(const Alignment_t &alignment, bool bXAxis, int &offset);
	AnimValue_t GetValue(const RunningAnimation_t &animation, Panel *pPanel);
	void SetValue(const RunningAnimation_t &animation, Panel *pPanel, const AnimValue_t &value);
	AnimValue_t GetInterpolatedValue(const RunningAnimation_t &animation) const;

	bool m_bAutoReload = false;
	float m_flCurrentTime = 0.0f;
	std::vector<ScriptEvent_t> m_Events;
	std::vector<RunningAnimation_t> m_Animations;
	std::vector<WaitingMessage_t> m_WaitingMessages;
	std::uint64_t m_nNextAnimationSerial = 0;
	// Passes over the waiting messages in progress (a panel may update the
	// controller from within one).
	int m_nWaitingPassDepth = 0;
	UtlSymId_t m_PositionSymbol = UTL_INVAL_SYMBOL;
	UtlSymId_t m_SizeSymbol = UTL_INVAL_SYMBOL;
	UtlSymId_t m_FgColorSymbol = UTL_INVAL_SYMBOL;
	UtlSymId_t m_BgColorSymbol = UTL_INVAL_SYMBOL;
	UtlSymId_t m_XPosSymbol = UTL_INVAL_SYMBOL;
	UtlSymId_t m_YPosSymbol = UTL_INVAL_SYMBOL;
	UtlSymId_t m_WideSymbol = UTL_INVAL_SYMBOL;
	UtlSymId_t m_TallSymbol = UTL_INVAL_SYMBOL;
	// Kept as written: file names may differ only in case.
	std::optional<std::string> m_ScriptFileName;
	// The screen size of the parse in progress.
	int m_nParseScreenWide = 0;
	int m_nParseScreenTall = 0;
};

// The controller without a parent that takes direct animation commands, made
// on the first call at the time of its owner's last update.
AnimationController *GetAnimationController();
// Its owner's calls: advance it to the time each frame, and delete it when the
// UI goes; neither makes it when no one has asked for it.
void UpdateSharedAnimationController(float flCurrentTime);
void DeleteSharedAnimationController();
} // namespace qgui
