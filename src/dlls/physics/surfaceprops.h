// The game's surface properties: the files the surface manifest lists, handed
// to the physics library's surface table at start-up.
#pragma once

class IQFileSystem;
class IQPhysicsSurfaceProps;

namespace surfaceprops
{
// Reads "scripts/surfaceproperties_manifest.txt" (path id "GAME") and hands the
// text of every file its "file" keys name to the surface table. False, with one
// line, when the manifest or a listed file cannot be read.
bool Init(IQPhysicsSurfaceProps *pSurfaceProps, IQFileSystem *pFileSystem);
// Precaches, as sound-script entries, the ten sounds each of the table's
// surfaces may name (steps, impacts, scrapes, bullet, rolling, breaking, straining).
void PrecacheSounds(const IQPhysicsSurfaceProps *pSurfaceProps);
} // namespace surfaceprops
