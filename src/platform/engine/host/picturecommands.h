// CPictureCommands: the host's commands on the recorded draw lists.
// "draw_list [FILTER]" prints the newest frame (drawlistprinter.h);
// "screenshot NAME [TARGET]" draws it (or only up to its render target
// TARGET, whose picture is then taken) through GL and writes
// game/screenshots/NAME.png through the file system's write path, printing
// "screenshot: screenshots/NAME.png W x H, N items". A name must be letters,
// digits, '_', '-' and '.' without "..", so that it stays in screenshots/.
// The command line's -screenshots N writes one picture every N ticks, named
// after the level and the tick (move_demo_0003). "draw_list_every N [FILTER]"
// prints, as "draw_list" does, each frame recorded at a tick that is a
// multiple of N (0 stops it).
#pragma once

#include <string>

class CHostConsole;
class IQFileSystem;

class CPictureCommands
{
public:
	void RegisterCommands(CHostConsole &console);
	// Reads -screenshots; one line and no pictures for a value that is not a
	// number of ticks from 1.
	void ReadCommandLine();
	// The level whose name -screenshots' pictures take.
	void EnterLevel(const std::string &mapName) { m_strLevel = mapName; }
	// A client frame was recorded at the tick: its picture and its listing
	// when they are due.
	void AfterFrame(int nTick);

	// Draws the newest frame and writes it; false (with one line saying why)
	// when no picture is written.
	bool TakeScreenshot(const std::string &name, const std::string &target);

private:
	void ListFrame(int nTick);

	int m_nEveryTicks = 0;
	int m_nListEveryTicks = 0;
	int m_nLastListedTick = -1;
	std::string m_strListFilter;
	int m_nLastPictureTick = -1;
	std::string m_strLevel;
};
