/*
 * Holds the one file system pointer shared by the UI services, without owning it.
 */
#include "engine/gui/guifiles.h"

namespace
{
IQFileSystem *g_pGuiFileSystem = nullptr;
} // namespace

void SetGuiFileSystem(IQFileSystem *pFileSystem)
{
	g_pGuiFileSystem = pFileSystem;
}

IQFileSystem *GuiFileSystem()
{
	return g_pGuiFileSystem;
}
