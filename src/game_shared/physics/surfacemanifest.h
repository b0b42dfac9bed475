// The game's surface properties as either library loads them at start-up: the
// files the surface manifest lists, handed to the physics library's surface
// table.
#pragma once

class IQFileSystem;
class IQPhysicsSurfaceProps;

namespace surfaceprops
{
// Reads "scripts/surfaceproperties_manifest.txt" (path id "GAME") and hands the
// text of every file its "file" keys name to the surface table; other keys are
// warned about and skipped. False, with one line, when the manifest or a
// listed file cannot be read (the files after it are not read).
bool Init(IQPhysicsSurfaceProps *pSurfaceProps, IQFileSystem *pFileSystem);
} // namespace surfaceprops
