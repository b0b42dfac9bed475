// Storing the save-game picture: the encoded picture goes to a file of the game
// directory whole or not at all, as the save beside it does.
#pragma once

class CUtlStreamBuffer;
class IQFileSystem;

// Writes the stream's content to pszFileName of the "MOD" path by way of a
// ".part" file renamed over it once written; false, with nothing but the old file
// (if any) left there, when it could not be written.
bool StoreSavePicture(IQFileSystem &fileSystem, const char *pszFileName, const CUtlStreamBuffer &picture);
