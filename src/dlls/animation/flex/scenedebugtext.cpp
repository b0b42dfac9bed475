/*
 * Recognises the prefix and returns a pointer into the caller's string, so the result lives only
 * as long as the parameters.
 */
#include "dlls/animation/flex/scenedebugtext.h"

#include <cstring>

namespace
{
constexpr char SCENE_DEBUG_TEXT_PREFIX[] = "debugtext";
constexpr size_t SCENE_DEBUG_TEXT_PREFIX_LENGTH = sizeof(SCENE_DEBUG_TEXT_PREFIX) - 1;
} // namespace

const char *SceneDebugText(const char *pszParameters)
{
	if (!pszParameters || strncmp(pszParameters, SCENE_DEBUG_TEXT_PREFIX, SCENE_DEBUG_TEXT_PREFIX_LENGTH) != 0)
		return nullptr;
	const char *pszText = pszParameters + SCENE_DEBUG_TEXT_PREFIX_LENGTH;
	// Skips one blank only; a second one stays in the text.
	return *pszText == ' ' ? pszText + 1 : pszText;
}
