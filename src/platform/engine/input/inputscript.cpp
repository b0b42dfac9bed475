/*
 * Turns the text of an input file into the list of steps that CInputPlayer::Play runs in order.
 * ParseInputScript cuts the text into lines and gives each to ParseInputLine, which tries the
 * raw-text lines ("cmd", "type") first and splits the others into words for the parser their first
 * word selects. The parsers fill one InputStep and, on bad input, a reason that ends up in the
 * warning for that line. Nothing is kept between lines but the running tick total; key names are
 * checked against the KeyBindings service.
 */
#include "engine/input/inputscript.h"

#include "engine/input/hostusercmd.h"
#include "engine/services/keybindings.h"
#include "ostrum0/dbg.h"
#include "ostrum1/text/utf8sequence.h"
#include "qstdlib/strtools.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <sstream>
#include <string_view>

namespace
{
// Moves are sent as 16-bit whole numbers.
constexpr float MAX_MOVE = 32767.0f;
// Limit for either sign, so a view may be written as -90 or as 270.
constexpr float MAX_ANGLE = 360.0f;
// The largest impulse a byte holds; CInputPlayer::Play narrows the number to uint8_t.
constexpr int MAX_IMPULSE = 255;
constexpr int MAX_DROPPED = 1000;

// Ties a button word of a tick line to the bit it sets in InputStep::m_iButtons.
struct NamedButton
{
	const char *m_pszName;
	// Must not be 0, since InputButtonForName returns 0 for a name it does not find.
	int m_iBit;
};

const NamedButton s_Buttons[] = {
	{"attack", BUTTON_ATTACK},	   {"jump", BUTTON_JUMP},		  {"duck", BUTTON_DUCK},
	{"forward", BUTTON_FORWARD},   {"back", BUTTON_BACK},		  {"use", BUTTON_USE},
	{"moveleft", BUTTON_MOVELEFT}, {"moveright", BUTTON_MOVERIGHT}, {"attack2", BUTTON_ATTACK2},
	{"reload", BUTTON_RELOAD},	   {"speed", BUTTON_SPEED},
};

bool IsWord(const std::string &word, const char *pszKeyword)
{
	return Q_stricmp(word.c_str(), pszKeyword) == 0;
}

// Reads the whole word as a decimal number; value is written only on success. A tail as in "12x"
// fails because pszEnd stops at the "x". The empty word has its own test, as strtol would read it
// as 0 with nothing left over. Digits too many for a long come back as the type's limit, which the
// callers' narrow ranges reject.
bool ReadWholeNumber(const std::string &word, long lowest, long highest, int &value)
{
	char *pszEnd = nullptr;
	const long read = strtol(word.c_str(), &pszEnd, 10);
	if (word.empty() || *pszEnd != '\0' || read < lowest || read > highest)
		return false;
	value = static_cast<int>(read);
	return true;
}

bool ReadNumber(const std::string &word, float limit, float &value)
{
	char *pszEnd = nullptr;
	const float read = strtof(word.c_str(), &pszEnd);
	// strtof also accepts "nan" and "inf". A NaN compares false with the limit, so the range test
	// alone would let it through.
	if (word.empty() || *pszEnd != '\0' || !std::isfinite(read) || std::fabs(read) > limit)
		return false;
	value = read;
	return true;
}

// The words of a line, its comment cut off.
std::vector<std::string> Words(const std::string &line)
{
	// Without a comment find gives npos and substr keeps the whole line. The cut needs no space
	// before it: "10//x" leaves "10". Reading with >> also drops the carriage return of a CRLF
	// file.
	std::istringstream stream(line.substr(0, line.find("//")));
	std::vector<std::string> words;
	std::string word;
	while (stream >> word)
		words.push_back(word);
	return words;
}

// Reads three numbers after a keyword at words[i]; i moves past them.
bool ReadTriple(const std::vector<std::string> &words, size_t &i, float limit, float (&values)[3])
{
	// With the keyword at index 1 the numbers are at 2, 3 and 4, so at least five words are
	// needed. On success i rests on the last number, and the caller's loop increment steps to the
	// next word.
	if (i + 3 >= words.size())
		return false;
	for (float &value : values)
	{
		if (!ReadNumber(words[++i], limit, value))
			return false;
	}
	return true;
}

// The rest of a tick line, after its count.
bool ParseTickWords(const std::vector<std::string> &words, InputStep &step, std::string &reason)
{
	// "move 0 0 0" is valid and equals the defaults, so a repeated "move" can't be told from the
	// speeds; "view" has m_bHasView in the step for this.
	bool bMoved = false;
	for (size_t i = 1; i < words.size(); ++i)
	{
		const std::string &word = words[i];
		float values[3] = {};
		if (IsWord(word, "move"))
		{
			if (bMoved || !ReadTriple(words, i, MAX_MOVE, values))
			{
				reason = bMoved ? "\"move\" given twice" : "\"move\" needs three speeds from -32767 to 32767";
				return false;
			}
			bMoved = true;
			step.m_flForwardMove = values[0];
			step.m_flSideMove = values[1];
			step.m_flUpMove = values[2];
		}
		else if (IsWord(word, "view"))
		{
			if (step.m_bHasView || !ReadTriple(words, i, MAX_ANGLE, values))
			{
				reason = step.m_bHasView ? "\"view\" given twice" : "\"view\" needs three angles from -360 to 360";
				return false;
			}
			step.m_bHasView = true;
			step.m_angView.Init(values[0], values[1], values[2]);
		}
		else if (IsWord(word, "impulse"))
		{
			// The size test must come first, as it guards the read of words[++i]. The increment
			// consumes the number, which would otherwise be taken for an unknown word on the next
			// pass.
			if (i + 1 >= words.size() || !ReadWholeNumber(words[++i], 0, MAX_IMPULSE, step.m_iImpulse))
			{
				reason = "\"impulse\" needs a number from 0 to 255";
				return false;
			}
		}
		else if (const int bit = InputButtonForName(word))
			step.m_iButtons |= bit;
		else
		{
			reason = "unknown word \"" + word + "\"";
			return false;
		}
	}
	return true;
}
// "down" or "up" at words[i].
bool ReadDirection(const std::vector<std::string> &words, size_t i, bool &bDown)
{
	if (i >= words.size() || (!IsWord(words[i], "down") && !IsWord(words[i], "up")))
		return false;
	bDown = IsWord(words[i], "down");
	return true;
}

// A line of input for the client library; false with the reason when malformed.
bool ParseClientInput(const std::vector<std::string> &words, InputStep &step, std::string &reason)
{
	// Needs at least one word, and that word must be one IsClientInputLine accepts. A step may be
	// half filled when this returns false, so callers must drop it.
	const std::string &keyword = words[0];
	if (IsWord(keyword, "bind"))
	{
		step.m_Kind = INPUTSTEP_BIND;
		// A negative KeyNumber is treated as a key the engine does not know.
		if (words.size() < 2 || KeyBindings().KeyNumber(words[1]) < 0)
		{
			reason = "\"bind\" needs a key the engine knows, then the command";
			return false;
		}
		step.m_Key = words[1];
		// Joins the words with single spaces, so runs of blanks shrink to one and a "//" comment
		// is already gone. With no words after the key the command stays empty and the line is
		// still accepted.
		for (size_t i = 2; i < words.size(); ++i)
			step.m_Command += (i > 2 ? " " : "") + words[i];
		return true;
	}
	if (IsWord(keyword, "key"))
	{
		step.m_Kind = INPUTSTEP_KEY;
		if (words.size() == 3 && KeyBindings().KeyNumber(words[1]) >= 0 && ReadDirection(words, 2, step.m_bDown))
		{
			step.m_Key = words[1];
			return true;
		}
		reason = "\"key\" needs a key the engine knows and \"down\" or \"up\"";
		return false;
	}
	if (IsWord(keyword, "mouse_move"))
	{
		step.m_Kind = INPUTSTEP_MOUSE_MOVE;
		if (words.size() == 3 && ReadWholeNumber(words[1], -MAX_MOUSE_MOVE, MAX_MOUSE_MOVE, step.m_nMouseX) &&
			ReadWholeNumber(words[2], -MAX_MOUSE_MOVE, MAX_MOUSE_MOVE, step.m_nMouseY))
			return true;
		reason = "\"mouse_move\" needs two distances from -10000 to 10000";
		return false;
	}
	if (IsWord(keyword, "mouse_button"))
	{
		step.m_Kind = INPUTSTEP_MOUSE_BUTTON;
		if (words.size() == 3 && ReadWholeNumber(words[1], 1, MOUSE_BUTTONS, step.m_nMouseButton) &&
			ReadDirection(words, 2, step.m_bDown))
			return true;
		reason = "\"mouse_button\" needs a button from 1 to 5 and \"down\" or \"up\"";
		return false;
	}
	if (IsWord(keyword, "cursor"))
	{
		step.m_Kind = INPUTSTEP_CURSOR;
		if (words.size() == 3 && ReadWholeNumber(words[1], 0, MAX_CURSOR_COORDINATE, step.m_nMouseX) &&
			ReadWholeNumber(words[2], 0, MAX_CURSOR_COORDINATE, step.m_nMouseY))
			return true;
		reason = "\"cursor\" needs a point x y, each from 0 to 10000";
		return false;
	}
	if (IsWord(keyword, "wheel"))
	{
		step.m_Kind = INPUTSTEP_WHEEL;
		// A turn of 0 steps is refused here, which keeps the promise of InputStep::m_nWheel.
		if (words.size() == 2 && ReadWholeNumber(words[1], -MAX_WHEEL_STEPS, MAX_WHEEL_STEPS, step.m_nWheel) &&
			step.m_nWheel != 0)
			return true;
		reason = "\"wheel\" needs a number of steps from -100 to 100, not 0";
		return false;
	}
	// Whatever is left is taken as "wait" without a test. A keyword added to IsClientInputLine
	// needs its own branch above, or its lines would be read as waits.
	step.m_Kind = INPUTSTEP_WAIT;
	if (words.size() == 2 && ReadWholeNumber(words[1], 1, MAX_INPUT_LINE_TICKS, step.m_nFrames))
		return true;
	reason = "\"wait\" needs a number of frames from 1 to 100000";
	return false;
}

// Decides whether ParseInputLine hands the line to ParseClientInput; the list must match the
// branches there.
bool IsClientInputLine(const std::string &keyword)
{
	for (const char *pszKeyword : {"bind", "key", "mouse_move", "mouse_button", "cursor", "wheel", "wait"})
	{
		if (IsWord(keyword, pszKeyword))
			return true;
	}
	return false;
}

// Whether the line's first word is the keyword; after is where the word ends.
bool LineStartsWithWord(const std::string &line, const char *pszKeyword, size_t &after)
{
	const size_t length = std::strlen(pszKeyword);
	const size_t start = line.find_first_not_of(" \t");
	if (start == std::string::npos || line.size() - start < length ||
		Q_strnicmp(line.c_str() + start, pszKeyword, static_cast<int>(length)) != 0)
		return false;
	after = start + length;
	// The keyword must end here, so "cmdx" is not "cmd". For "  cmd say hi" the start is 2 and
	// after is 5, the space before "say".
	return after == line.size() || line[after] == ' ' || line[after] == '\t' || line[after] == '\r';
}

// A "cmd" line: its text after the word, up to the line's end; false for any
// other line. A line without text gives an empty command and the reason.
bool ParseCommandLine(const std::string &line, InputStep &step, std::string &reason)
{
	size_t after = 0;
	if (!LineStartsWithWord(line, "cmd", after))
		return false;
	step.m_Kind = INPUTSTEP_COMMAND;
	const size_t textStart = line.find_first_not_of(" \t", after);
	const size_t textEnd = line.find_last_not_of(" \t\r");
	// For "cmd" followed only by a carriage return, textStart is 3 (the return is not in its skip
	// set) but textEnd is 2, the "d". The comparison keeps that from becoming a command.
	if (textStart != std::string::npos && textEnd >= textStart)
		step.m_Command = line.substr(textStart, textEnd - textStart + 1);
	if (step.m_Command.empty())
		reason = "\"cmd\" needs the text of a command";
	// True means only that this was a "cmd" line; ParseInputLine sees the failure from the empty
	// command.
	return true;
}

// The characters of a type line's text (UTF-8): "\n" is the Enter key (L'\n'),
// "\\" a backslash, any other backslash itself. False with the reason for text
// that is not UTF-8, holds a control character or a character past U+FFFF (a
// typed character is 16 bits), or is longer than MAX_TYPED_CHARACTERS.
bool ReadTypedText(std::string_view text, std::wstring &typed, std::string &reason)
{
	while (!text.empty())
	{
		// Only these two pairs are escapes. In "\t" the backslash falls to the branch below and is
		// typed as itself, followed by a "t".
		if (text.size() >= 2 && text[0] == '\\' && (text[1] == 'n' || text[1] == '\\'))
		{
			typed += text[1] == 'n' ? L'\n' : L'\\';
			text.remove_prefix(2);
		}
		else
		{
			const Utf8Sequence_t sequence = ReadUtf8Sequence(text);
			text.remove_prefix(sequence.m_nBytes);
			if (!sequence.m_bValid)
			{
				reason = "\"type\" needs UTF-8 text";
				return false;
			}
			const char32_t ch = sequence.m_CodePoint;
			// Refuses the control ranges below 0x20 and from 0x7F to 0x9F, except the tab. Enter
			// can therefore come only from the "\n" escape.
			if ((ch < 0x20 && ch != '\t') || ch == 0x7F || (ch >= 0x80 && ch < 0xA0) || ch > 0xFFFF)
			{
				reason = "\"type\" types no control characters and none past U+FFFF";
				return false;
			}
			typed += static_cast<wchar_t>(ch);
		}
		// Counts typed characters, not bytes, and after adding: the 1000th passes and the 1001st
		// fails.
		if (typed.size() > static_cast<size_t>(MAX_TYPED_CHARACTERS))
		{
			reason = "\"type\" types at most 1000 characters";
			return false;
		}
	}
	return true;
}

// A "type" line: the text after the word and one space or tab, up to the
// line's end (a carriage return there dropped); false for any other line. A
// bad text gives the reason.
bool ParseTypeLine(const std::string &line, InputStep &step, std::string &reason)
{
	size_t after = 0;
	if (!LineStartsWithWord(line, "type", after))
		return false;
	step.m_Kind = INPUTSTEP_TYPE;
	std::string_view text(line);
	if (!text.empty() && text.back() == '\r')
		text.remove_suffix(1);
	// Skips the keyword and exactly one separator; further blanks belong to the text. For a bare
	// "type" after is 4 and so is the size, and min keeps the cut from going past the end.
	text.remove_prefix(std::min(after + 1, text.size()));
	if (text.empty())
		reason = "\"type\" needs the text to type";
	else
		ReadTypedText(text, step.m_Typed, reason);
	// The result of ReadTypedText is not needed: a failure leaves a reason, which ParseInputLine
	// tests.
	return true;
}
} // namespace

int InputButtonForName(const std::string &name)
{
	for (const NamedButton &button : s_Buttons)
	{
		if (IsWord(name, button.m_pszName))
			return button.m_iBit;
	}
	return 0;
}

// The reason must be empty on entry, because a "type" line is judged by whether it still is
// afterwards.
bool ParseInputLine(const std::string &line, InputStep &step, bool &bStep, std::string &reason)
{
	step = InputStep();
	// "cmd" and "type" come before Words because their text may hold "//" and blanks that
	// splitting would lose.
	if (ParseCommandLine(line, step, reason))
	{
		bStep = true;
		return !step.m_Command.empty();
	}
	if (ParseTypeLine(line, step, reason))
	{
		bStep = true;
		return reason.empty();
	}
	const std::vector<std::string> words = Words(line);
	bStep = !words.empty();
	if (!bStep)
		return true;
	if (IsWord(words[0], "mark"))
	{
		step.m_Kind = INPUTSTEP_MARK;
		if (words.size() == 1)
			return true;
		reason = "\"mark\" takes nothing after it";
		return false;
	}
	if (IsWord(words[0], "drop"))
	{
		step.m_Kind = INPUTSTEP_DROP;
		if (words.size() == 2 && ReadWholeNumber(words[1], 0, MAX_DROPPED, step.m_nDropped))
			return true;
		reason = "\"drop\" needs one number of packets from 0 to 1000";
		return false;
	}
	if (IsClientInputLine(words[0]))
		return ParseClientInput(words, step, reason);
	// No keyword matched, so the first word must be the tick count.
	if (!ReadWholeNumber(words[0], 1, MAX_INPUT_LINE_TICKS, step.m_nTicks))
	{
		reason = "a line starts with a number of ticks from 1 to 100000, \"drop\" or \"mark\", not \"" + words[0] + "\"";
		return false;
	}
	return ParseTickWords(words, step, reason);
}

std::vector<InputStep> ParseInputScript(const std::string &fileName, const std::string &text)
{
	std::vector<InputStep> steps;
	std::istringstream stream(text);
	std::string line;
	long nTicks = 0;
	// Blank and skipped lines count too, so the number in a warning is the line's place in the
	// file.
	for (int nLine = 1; std::getline(stream, line); ++nLine)
	{
		InputStep step;
		bool bStep = false;
		std::string reason;
		if (!ParseInputLine(line, step, bStep, reason))
		{
			Warning("%s:%d: %s; line skipped\n", fileName.c_str(), nLine, reason.c_str());
			continue;
		}
		if (!bStep)
			continue;
		// At most one of the two is nonzero: tick lines set m_nTicks and "wait" lines m_nFrames. A
		// waited frame is counted as one tick here, though Wait may run several ticks for it.
		nTicks += step.m_nTicks + step.m_nFrames;
		// The line that crosses the limit is dropped whole, not shortened. Ten lines of 100000
		// reach exactly 1000000 and stay; a further line of 1 tick ends the reading.
		if (nTicks > MAX_INPUT_SCRIPT_TICKS)
		{
			Warning("%s:%d: the file runs past %d ticks; the rest is left out\n", fileName.c_str(), nLine,
					MAX_INPUT_SCRIPT_TICKS);
			break;
		}
		step.m_nLine = nLine;
		steps.push_back(step);
	}
	return steps;
}
