// The game's file system as the host's UI services read their files (schemes,
// language files, pictures): set while a client runs, null otherwise.
#pragma once

class IQFileSystem;

void SetGuiFileSystem(IQFileSystem *pFileSystem);
// Null while no client runs.
IQFileSystem *GuiFileSystem();
