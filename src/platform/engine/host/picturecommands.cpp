/*
 * Prints or draws the newest frame of the draw-list recorder, on a console command or at every
 * N-th tick. The commands and the command line set the two intervals, and AfterFrame acts on them,
 * listing first and then taking the picture. Both kinds of screenshot go through TakeScreenshot,
 * which checks the name, paints the frame, encodes it as PNG and writes the file. The console
 * keeps callbacks that use this object, so it must outlive their use.
 */
#include "engine/host/picturecommands.h"

#include "engine/console/hostconsole.h"
#include "engine/host/gamefiles.h"
#include "engine/host/savegamefile.h"
#include "engine/level/hostlevel.h"
#include "engine/render/drawlistpainter.h"
#include "engine/render/drawlistprinter.h"
#include "engine/render/drawlistrecorder.h"
#include "engine/render/pngwriter.h"
#include "interfaces/iqfilesystem.h"
#include "ostrum0/dbg.h"
#include "qstdlib/commandline.h"

#include <climits>
#include <cstdio>
#include <cstdlib>
#include <vector>

namespace
{
constexpr const char *SCREENSHOT_DIRECTORY = "screenshots";
} // namespace

void CPictureCommands::RegisterCommands(CHostConsole &console)
{
	console.RegisterCommand("draw_list",
							"draw_list [FILTER]: prints the newest recorded frame: its views, then their items in "
							"draw order (only those whose kind, scope or material holds FILTER).",
							[](const CCommandArgs &args)
							{
								const DrawFrame_t *pFrame = CDrawListRecorder::Get().Newest();
								if (!pFrame)
								{
									Msg("draw_list: no frame has been recorded\n");
									return;
								}
								for (const std::string &line :
									 DrawListLines(*pFrame, args.ArgC() > 1 ? args.Arg(1) : ""))
									Msg("%s\n", line.c_str());
							});
	console.RegisterCommand("draw_list_every",
							"draw_list_every N [FILTER]: prints each frame recorded at a tick that is a multiple of "
							"N, as draw_list does (0 stops).",
							[this](const CCommandArgs &args)
							{
								char *pszEnd = nullptr;
								// A missing N becomes -1. The count is tested first below, so the
								// end pointer is not read while still null.
								const long nTicks = args.ArgC() > 1 ? std::strtol(args.Arg(1), &pszEnd, 10) : -1;
								if (args.ArgC() < 2 || args.ArgC() > 3 || *pszEnd != '\0' || nTicks < 0 ||
									nTicks > INT_MAX)
								{
									Msg("draw_list_every N [FILTER]: N is a number of ticks from 0\n");
									return;
								}
								m_nListEveryTicks = static_cast<int>(nTicks);
								// A call without a filter clears the earlier one.
								m_strListFilter = args.ArgC() > 2 ? args.Arg(2) : "";
							});
	console.RegisterCommand("screenshot",
							"screenshot NAME [TARGET]: draws the newest recorded frame (or its render target "
							"TARGET) and writes screenshots/NAME.png.",
							[this](const CCommandArgs &args)
							{
								if (args.ArgC() < 2 || args.ArgC() > 3)
								{
									Msg("screenshot NAME [TARGET]: writes screenshots/NAME.png\n");
									return;
								}
								TakeScreenshot(args.Arg(1), args.ArgC() > 2 ? args.Arg(2) : "");
							});
}

void CPictureCommands::ReadCommandLine()
{
	const char *pszValue = CommandLine()->ParmValue("-screenshots");
	if (!pszValue)
		return;
	char *pszEnd = nullptr;
	const long nTicks = std::strtol(pszValue, &pszEnd, 10);
	// Refuses a value without digits, one with text after them ("10x"), zero and numbers beyond an
	// int; the interval then stays 0, which means no pictures.
	if (pszEnd == pszValue || *pszEnd != '\0' || nTicks < 1 || nTicks > INT_MAX)
	{
		Warning("vantira: -screenshots needs a number of ticks from 1, not \"%s\"; no pictures are taken\n", pszValue);
		return;
	}
	m_nEveryTicks = static_cast<int>(nTicks);
}

void CPictureCommands::AfterFrame(int nTick)
{
	// The listing has its own interval, so it comes before the return taken when no picture is
	// due.
	ListFrame(nTick);
	// With an interval of 100, pictures fall on ticks 0, 100, 200 and so on. Several frames may be
	// recorded at one tick, and the last comparison lets only the first of them make a picture.
	if (m_nEveryTicks < 1 || nTick % m_nEveryTicks != 0 || nTick == m_nLastPictureTick)
		return;
	m_nLastPictureTick = nTick;
	char name[128];
	// The tick is padded to at least four digits, so tick 3 of move_demo gives "move_demo_0003"
	// and tick 12345 keeps all five. The level's name becomes part of the picture's name and must
	// pass the same name check.
	std::snprintf(name, sizeof(name), "%s_%04d", m_strLevel.empty() ? "frame" : m_strLevel.c_str(), nTick);
	// Without a picture now there is none later: the reason was said once.
	if (!TakeScreenshot(name, ""))
		m_nEveryTicks = 0;
}

void CPictureCommands::ListFrame(int nTick)
{
	if (m_nListEveryTicks < 1 || nTick % m_nListEveryTicks != 0 || nTick == m_nLastListedTick)
		return;
	const DrawFrame_t *pFrame = CDrawListRecorder::Get().Newest();
	if (!pFrame)
		return;
	// Marked only once a frame was found, so a tick without one can still be listed by a later
	// call.
	m_nLastListedTick = nTick;
	for (const std::string &line : DrawListLines(*pFrame, m_strListFilter))
		Msg("%s\n", line.c_str());
}

// Failure is reported here and returned; only AfterFrame ends the periodic pictures over it, so a
// failed "screenshot" command leaves them running.
bool CPictureCommands::TakeScreenshot(const std::string &name, const std::string &target)
{
	if (!IsValidSaveName(name))
	{
		Warning("screenshot: \"%s\" is refused: a picture's name is letters, digits, '_', '-' and '.', without "
				"\"..\" or a path, so that it stays in screenshots/\n",
				name.c_str());
		return false;
	}
	const DrawFrame_t *pFrame = CDrawListRecorder::Get().Newest();
	IQFileSystem *pFileSystem = HostLevel().FileSystem();
	if (!pFrame || !pFileSystem)
	{
		Warning("screenshot: no picture: %s\n", pFrame ? "no file system to write it" : "no frame has been recorded");
		return false;
	}
	CRenderPicture picture;
	std::string error;
	std::vector<uint8_t> bytes;
	// Encoding is tried only after painting succeeded, and whichever step fails leaves its reason
	// in the shared error text.
	if (!CDrawListPainter::Get().Paint(*pFrame, target, picture, error) || !EncodePng(picture, bytes, error))
	{
		Warning("screenshot: no picture: %s\n", error.c_str());
		return false;
	}
	const std::string path = std::string(SCREENSHOT_DIRECTORY) + "/" + name + ".png";
	// The directory is made before the write, which opens its partial file inside it. The result
	// is not looked at here: without the directory the write fails and is reported below.
	pFileSystem->CreateDirHierarchy(SCREENSHOT_DIRECTORY, FILESYSTEM_WRITE_PATH_ID);
	if (!WriteGameFileWhole(*pFileSystem, path, bytes))
	{
		Warning("screenshot: %s could not be written\n", path.c_str());
		return false;
	}
	Msg("screenshot: %s %d x %d, %zu items\n", path.c_str(), picture.m_nWidth, picture.m_nHeight, pFrame->ItemCount());
	return true;
}
