// The fold of repeated console lines within one server frame. While a
// CFrameLineFold lives (the game frame holds one) it sits in front of the
// spew hook: a message or warning line printed once already in the frame is
// counted rather than printed again, and when it ends each line that came
// again prints once more, followed by " (repeated N times)" (" (repeated
// once)" for one), N being the copies held back. Lines that came in parts, or
// hold more than one line, print as they come. A level that makes the same
// complaint thousands of times a frame (a door opened and closed without
// delay, a sound list that is full) so prints two lines a frame instead of
// flooding the console.
#pragma once

class CFrameLineFold
{
public:
	// Starts the fold; inside a running one it does nothing.
	CFrameLineFold();
	// Takes the fold out of the hook and prints the lines held back. A hook put
	// in front of the fold meanwhile stays; the fold behind it passes every
	// line on until a frame starts again.
	~CFrameLineFold();
	CFrameLineFold(const CFrameLineFold &) = delete;
	CFrameLineFold &operator=(const CFrameLineFold &) = delete;

private:
	bool m_bStarted = false;
};
