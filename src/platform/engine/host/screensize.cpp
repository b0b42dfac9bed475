/*
 * Takes the screen's two sides from the command line, each by itself, so a bad width does not
 * discard a good height.
 */
#include "engine/host/screensize.h"

#include "engine/render/rendertarget.h"
#include "ostrum0/dbg.h"
#include "qstdlib/commandline.h"

#include <cstdlib>

namespace
{
constexpr int DEFAULT_SCREEN_WIDTH = 1024;
constexpr int DEFAULT_SCREEN_HEIGHT = 768;

int SideOfCommandLine(const char *pszOption, int nDefault)
{
	const char *pszValue = CommandLine()->ParmValue(pszOption);
	if (!pszValue)
		return nDefault;
	char *pszEnd = nullptr;
	const long nValue = std::strtol(pszValue, &pszEnd, 10);
	// Refuses text without digits, trailing characters as in "800px", and numbers out of range;
	// strtol clamps a huge number, which then fails the upper bound.
	if (pszEnd == pszValue || *pszEnd != '\0' || nValue < 1 || nValue > CRenderTarget::MAX_SIDE)
	{
		Warning("vantira: %s needs pixels from 1 to %d, not \"%s\"; using %d\n", pszOption, CRenderTarget::MAX_SIDE,
				pszValue, nDefault);
		return nDefault;
	}
	return static_cast<int>(nValue);
}
} // namespace

void ScreenSizeOfCommandLine(int &nWidth, int &nHeight)
{
	nWidth = SideOfCommandLine("-width", DEFAULT_SCREEN_WIDTH);
	nHeight = SideOfCommandLine("-height", DEFAULT_SCREEN_HEIGHT);
}
