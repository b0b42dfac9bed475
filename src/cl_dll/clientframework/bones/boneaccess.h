// Bone access: which models may set up their bones now (ordinary models and
// view models apart), with a stack to change the permissions for a while, and
// the bone-cache counter that invalidating every bone cache advances. The
// client interface opens and closes access around each frame; entity code
// pushes wider access around work that may touch bones.
#pragma once

class CBoneAccess
{
public:
	// Sets both permissions and empties the stack.
	static void AllowBoneAccess(bool bAllowNormal, bool bAllowViewModels);
	// Saves the current permissions and sets new ones; PopBoneAccess restores them.
	static void PushAllowBoneAccess(bool bAllowNormal, bool bAllowViewModels);
	// Restores the permissions of the matching push; nothing on an empty stack.
	static void PopBoneAccess();
	static bool IsNormalAccessAllowed();
	static bool IsViewModelAccessAllowed();
	static int StackDepth();

	// Makes every bone cache stale.
	static void InvalidateBoneCaches();
	static unsigned long BoneCacheCounter();
};
